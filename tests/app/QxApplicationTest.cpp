#include "app/QxApplication.h"

#include <QStringList>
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
