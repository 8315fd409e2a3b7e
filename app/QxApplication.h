#pragma once
// The program's application object. An error that an event handler does not
// expect (a damaged file, a broken clipboard stream, a full disk) ends that
// handler and is shown to the user; it never unwinds into the event loop,
// which would end the program and lose the user's work.
#include <QApplication>
#include <QString>

#include <functional>

namespace qx::app {

class QxApplication : public QApplication {
public:
    using TErrorDisplay = std::function<void(const QString &AMessage)>;

    QxApplication(int &argc, char **argv);

    bool notify(QObject *AReceiver, QEvent *AEvent) override;

    // Runs one delivery; an exception it raises is shown through the error
    // display and the delivery counts as not handled.
    static bool DeliverGuarded(const std::function<bool()> &ADeliver);

    // Replaces how errors are shown (a warning box showing the message as
    // plain text by default); tests capture the message instead.
    static void SetErrorDisplay(TErrorDisplay ADisplay);
};

} // namespace qx::app
