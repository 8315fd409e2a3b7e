/*
 * Tests QxApplication::DeliverGuarded, which runs a handler and passes its bool answer through. If
 * the handler throws, it shows the exception's message through the error display and returns
 * false. CapturedErrors records what is shown for as long as it lives. The second test installs no
 * display, so a real message box comes up; a zero-delay timer reads that box and closes it.
 */
#include "app/QxApplication.h"

#include "platform/core/Error.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

using qx::app::QxApplication;

namespace {

struct CapturedErrors {
    QStringList shown;
    CapturedErrors()
    {
        QxApplication::SetErrorDisplay([this](const QString &AMessage) { shown << AMessage; });
    }
    // Clearing the display on destruction leaves later tests with the real message box, which the
    // second test depends on.
    ~CapturedErrors() { QxApplication::SetErrorDisplay({}); }
};

} // namespace

TEST(QxApplication, AnEventHandlersErrorIsShownAndEndsOnlyThatHandler)
{
    CapturedErrors errors;
    EXPECT_FALSE(QxApplication::DeliverGuarded(
        []() -> bool { throw std::runtime_error("Invalid stream format"); }));
    EXPECT_EQ(errors.shown, QStringList{"Invalid stream format"});

    // A delivery that goes well passes its answer through and shows nothing.
    EXPECT_TRUE(QxApplication::DeliverGuarded([] { return true; }));
    EXPECT_EQ(errors.shown.size(), 1);
}

TEST(QxApplication, TheErrorBoxShowsTheMessageAsPlainText)
{
    // The message may name what a sender or a file supplied.
    const QString message = QStringLiteral("Cannot write file \"<h1>x</h1>.txt\". <img src=x> The disk is full.");
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    // The box must already be visible when this runs, so it fires inside the box's own event loop.
    // Clicking Ok ends that loop and lets DeliverGuarded return.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                format = box->textFormat();
                shown = box->text();
                box->button(QMessageBox::Ok)->click();
            }
    });
    EXPECT_FALSE(QxApplication::DeliverGuarded([&]() -> bool { throw qx::Error(message); }));
    // Plain text keeps markup in file names or sender text from being rendered, so "<h1>" and
    // "<img>" appear exactly as written.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, message);
}
