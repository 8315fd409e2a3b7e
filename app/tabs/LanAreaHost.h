#pragma once
// What the LAN area and the photo panel of the "LAN / Cloud / EMail" tab need
// of the other tabs: the document and the text they send and receive, the
// document tab's send button, the document a received photo goes into, and
// the status bar's progress bar for large transfers.
#include <QString>

class QIODevice;

namespace qx::app {

class ILanAreaHost {
public:
    virtual ~ILanAreaHost() = default;

    // The document in the editor in the native stream format; raises on
    // failure.
    virtual void SaveDocumentToStream(QIODevice &AStream) = 0;
    // A document received in the native stream format replaces the editor's
    // once the user had the chance to save the open one: false, with nothing
    // changed, when the user cancelled. It has no file name until the user
    // saves it. The stream is read whole before anything is asked: a damaged
    // one raises and changes nothing. AStream is left after the document.
    virtual bool TakeReceivedDocument(QIODevice &AStream) = 0;
    // The file the picture tab works on; empty for a new picture.
    virtual QString PictureFile() const = 0;
    // The picture tab's text field: sent after a document, replaced by text
    // that arrives.
    virtual QString TextToSend() const = 0;
    virtual void SetReceivedText(const QString &AText) = 0;
    // The document tab's send button goes with the LAN's: usable only while
    // a peer is listed.
    virtual void SetDocumentSendEnabled(bool AEnabled) = 0;
    // Inserts the picture file at the editor's caret at the given size and
    // makes the document tab active.
    virtual void InsertPictureInDocument(const QString &AFileName, int AWidth, int AHeight) = 0;
    // The status bar's progress bar, in thousandths of a transfer.
    virtual void ShowLanProgress(int APermille) = 0;
    virtual void HideLanProgress() = 0;
};

} // namespace qx::app
