/*
 * Asks the user whether to save a work, named or unnamed, and turns Yes/No/Cancel into whether it
 * may be set aside. Yes returns ASave's own result.
 */
#include "app/tabs/AskToSave.h"

#include "platform/desktop/DesktopServices.h"

#include <QFileInfo>

namespace qx::app {

bool AskToSaveChanges(desktop::DesktopServices &AServices, QWidget *AParent, const QString &AName,
                      const QString &AUnnamed, const std::function<bool()> &ASave)
{
    const QString name = AName.isEmpty() ? AUnnamed : QFileInfo(AName).fileName();
    switch (AServices.questionYesNoCancel(AParent, QStringLiteral("Save changes to %1?").arg(name))) {
    case desktop::Answer::Yes:
        return ASave();
    case desktop::Answer::No:
        return true;
    case desktop::Answer::Cancel:
        break;
    }
    return false;
}

} // namespace qx::app
