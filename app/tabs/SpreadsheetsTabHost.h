#pragma once
// What the "Spread Sheets" tab needs of the rest of the main window beyond
// ITabHost: where its grid settings are kept, the program's settings file,
// and the picture and document tabs that a snapshot of a grid goes into.
#include "app/TabHost.h"

#include <QString>

#include <memory>

class QImage;
class QSettings;

namespace qx::app {

class ISpreadsheetsTabHost {
public:
    virtual ~ISpreadsheetsTabHost() = default;

    // The tool bar's pickers changed the grids' text: the options record
    // keeps the font and colour for the next open and the options file.
    virtual void SetGridText(const QString &AFontName, int AFontSize, TAlphaColor AColor) = 0;
    // A print of the tab's file starts: the print window reads the file from
    // the options record.
    virtual void SetPrintPath(const QString &APath) = 0;
    // Quillex.ini of the root folder (the database viewer's settings).
    virtual std::unique_ptr<QSettings> ProgramSettings() const = 0;
    // A grid snapshot replaces the picture being edited: false when the user
    // kept it (a Cancel, or a save that did not happen).
    virtual bool MayReplacePicture() = 0;
    // The snapshot, taken before it is written: the picture tab's buffer.
    virtual void HoldGridSnapshot(const QImage &AShot) = 0;
    // The snapshot was written to AFileName: it becomes the picture being
    // edited and goes into the document at the cursor, which is shown.
    virtual void PlaceGridSnapshot(const QString &AFileName, const QImage &AShot) = 0;
    // "Send" does what the picture tab's Add does: the picture being edited
    // goes into the document.
    virtual void AddPictureToDocument() = 0;
};

} // namespace qx::app
