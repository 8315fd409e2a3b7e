/*
 * Opens a file with its desktop-associated program; the result of the open is ignored.
 */
#include "pdf/QxFileOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace qx::pdf {

void TQxDesktopFileOpener::OpenFile(const QString &AFileName)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(AFileName));
}

std::shared_ptr<IQxFileOpener> DefaultFileOpener()
{
    // Created on first call and then shared, so every caller gets the same instance.
    static const std::shared_ptr<IQxFileOpener> opener = std::make_shared<TQxDesktopFileOpener>();
    return opener;
}

} // namespace qx::pdf
