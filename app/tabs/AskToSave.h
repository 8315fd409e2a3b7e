#pragma once
#include <QString>

#include <functional>

class QWidget;

namespace qx::desktop {
class DesktopServices;
}

namespace qx::app {

// "Save changes to <name>?" over AParent (AUnnamed stands for a work with
// no file yet): Yes runs ASave, which must succeed. True when the work may
// be set aside: saved, or the user said No.
bool AskToSaveChanges(desktop::DesktopServices &AServices, QWidget *AParent, const QString &AName,
                      const QString &AUnnamed, const std::function<bool()> &ASave);

} // namespace qx::app
