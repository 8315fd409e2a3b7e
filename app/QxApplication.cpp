#include "app/QxApplication.h"

#include "platform/desktop/DesktopServices.h"

#include <exception>

namespace qx::app {
namespace {

void showInBox(const QString &AMessage)
{
    // As every warning: the text may name what a file, a server or a peer
    // supplied, which must not be drawn as markup.
    desktop::QtDesktopServices().warningOk(QApplication::activeWindow(), AMessage);
}

QxApplication::TErrorDisplay &errorDisplay()
{
    static QxApplication::TErrorDisplay display = showInBox;
    return display;
}

} // namespace

QxApplication::QxApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool QxApplication::notify(QObject *AReceiver, QEvent *AEvent)
{
    return DeliverGuarded([&] { return QApplication::notify(AReceiver, AEvent); });
}

bool QxApplication::DeliverGuarded(const std::function<bool()> &ADeliver)
{
    try {
        return ADeliver();
    } catch (const std::exception &e) {
        errorDisplay()(QString::fromUtf8(e.what()));
    } catch (...) {
        errorDisplay()(QStringLiteral("An unexpected error occurred."));
    }
    return false;
}

void QxApplication::SetErrorDisplay(TErrorDisplay ADisplay)
{
    errorDisplay() = ADisplay ? std::move(ADisplay) : TErrorDisplay(showInBox);
}

} // namespace qx::app
