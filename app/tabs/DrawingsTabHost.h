#pragma once
// What the "Drawings/Images" tab needs of the rest of the window beyond
// ITabHost: the document and share tabs a picture is handed to, the
// options record's print path and last picture, and the window's file
// filter.
#include <QString>

class QImage;

namespace qx::app {

class IDrawingsTabHost {
public:
    virtual ~IDrawingsTabHost() = default;

    // Inserts the picture file at the document's caret, AWidth by AHeight,
    // and makes the document tab active; raises qx::Error when the file
    // cannot be read, and then nothing changed.
    virtual void InsertPictureInDocument(const QString &AFileName, int AWidth, int AHeight) = 0;
    // Makes APicture the share tab's photo to send, named AName, and makes
    // that tab active.
    virtual void SendPictureFromImageTab(const QImage &APicture, const QString &AName) = 0;
    // The print window reads the file it prints from the options record.
    virtual void SetPrintPath(const QString &APath) = 0;
    // The options record keeps the picture opened last for the next start.
    virtual void SetLastPicture(const QString &AFileName) = 0;
    // The window's current file-dialog filter, which the cloud dialogs
    // start from: the picture dialogs make it the picture filter.
    virtual void SetFileFilter(const QString &AFilter) = 0;
};

} // namespace qx::app
