#include "app/QxApplication.h"

#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

using qx::app::QxApplication;

namespace {

class ThrowingWidget : public QWidget {
protected:
    void keyPressEvent(QKeyEvent *) override { throw std::runtime_error("Invalid stream format"); }
};

struct CapturedErrors {
    QStringList shown;
    CapturedErrors()
    {
        QxApplication::SetErrorDisplay([this](const QString &AMessage) { shown << AMessage; });
    }
    ~CapturedErrors() { QxApplication::SetErrorDisplay({}); }
};

} // namespace

TEST(QxApplication, AnEventHandlersErrorIsShownAndEndsOnlyThatHandler)
{
    CapturedErrors errors;
    ThrowingWidget widget;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(QxApplication::DeliverGuarded([&] { return qApp->notify(&widget, &press); }));
    EXPECT_EQ(errors.shown, QStringList{"Invalid stream format"});

    // A delivery that goes well passes its answer through and shows nothing.
    EXPECT_TRUE(QxApplication::DeliverGuarded([] { return true; }));
    EXPECT_EQ(errors.shown.size(), 1);
}
