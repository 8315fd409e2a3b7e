#pragma once
// The "Edit Document" tab: the editor with its tool bars, spell check and
// correction panel, the RTF, HTML and PDF components bound to it, and the
// open, save, send and spelling handlers. It owns the document: its file,
// whether it changed, and the question before it is set aside.
#include "app/CnvPDF1.h"

#include <QString>
#include <QWidget>

#include <functional>

class QIODevice;
class QSplitter;
class QToolBar;
class QToolButton;

namespace qx::richtext {
class TQxRichEditor;
class TQxRichEditorEditToolBar;
class TQxRichEditorFormatToolBar;
class TQxRichEditorProofingToolBar;
class TRichEditorSpellCheck;
class TRichEditorSpellCheckPanel;
}
namespace qx::formats {
class TQxRichEditorRTFIO;
class TQxRichEditorHTMLIO;
}
namespace qx::pdf {
class TQxRichEditorPDFIO;
}

namespace qx::app {

class ITabHost;
class IDocumentsTabHost;
class TReadProgress;
enum class TDocumentKind;
using TAlphaColor = quint32;

class TDocumentsTab : public QWidget, private IPdfConversionHost {
    Q_OBJECT
public:
    TDocumentsTab(ITabHost &AHost, IDocumentsTabHost &ADocumentsHost, QWidget *AParent = nullptr);
    ~TDocumentsTab() override;

    // The file the document was last opened from or saved to (empty for a
    // new one): what the status bar shows, the organizer adds and the FTP
    // window uploads.
    const QString &CurrentFile() const { return CURR_EDITDOC; }

    richtext::TQxRichEditor *RichEditor1 = nullptr;
    // The tab's tool bar: the favorites concern adds its buttons to it.
    QToolBar *DCToolBar = nullptr;
    QToolButton *DCHelpBtn = nullptr;
    QToolButton *DOptionsBtn = nullptr;
    QToolButton *DCOpenBtn = nullptr;
    QToolButton *DCSaveBtn = nullptr;
    QToolButton *DCSendBtn = nullptr;
    // The tab's work area: the document favorites tree goes in front of the
    // editor (insertWidget(0, ...)).
    QSplitter *DCSplitter = nullptr;
    richtext::TQxRichEditorEditToolBar *QxRichEditorEditToolBar1 = nullptr;
    richtext::TQxRichEditorFormatToolBar *QxRichEditorFormatToolBar1 = nullptr;
    richtext::TQxRichEditorProofingToolBar *QxRichEditorProofingToolBar1 = nullptr;
    richtext::TRichEditorSpellCheckPanel *RichEditorSpellCheckPanel1 = nullptr;
    richtext::TRichEditorSpellCheck *RichEditorSpellCheck1 = nullptr;
    formats::TQxRichEditorRTFIO *QxRichEditorRTFIO1 = nullptr;
    formats::TQxRichEditorHTMLIO *QxRichEditorHTMLIO1 = nullptr;
    pdf::TQxRichEditorPDFIO *QxRichEditorPDFIO1 = nullptr;

    void DCOpenBtnClick();
    void DCSaveBtnClick();
    void DCSendBtnClick();
    void DCHelpBtnClick();
    void DOptionsBtnClick();
    // Opens AName as the Open button does once it is chosen: a PDF goes to
    // the conversion, anything else to LoadDocument. Does not ask about
    // changes: the caller has.
    void OpenDocumentFile(const QString &AName);
    // Reads AName whole by its extension and makes it the document; a file
    // that cannot be read is named in a warning and changes nothing. False
    // then.
    bool LoadDocument(const QString &AName);
    // The save of DCSaveBtnClick with its dialog starting from AStartName;
    // false when nothing was saved.
    bool SaveDocument(const QString &AStartName);
    // Before the document is replaced or the window closes: when it has
    // changes since it was opened or saved, asks whether to save them. True
    // when it may go (saved, or the user said No); false on Cancel or a save
    // that did not happen, and then nothing may change.
    bool MaySetAsideDocument();
    // While a document is read or saved (the windows kept painted meanwhile),
    // nothing may set it aside: a read is stopped as by its Cancel, a save
    // ends, and AThen runs afterwards, once the handler doing the work is
    // done. False, and AThen dropped, when nothing is being read or saved.
    bool WhenIdle(std::function<void()> AThen);
    // A document received from a LAN peer, read from AStream in the native
    // format, replaces the editor's once MaySetAsideDocument lets the open
    // one go: false, with nothing changed, when it does not. It has no file
    // name until the user saves it and counts as changed. Raises qx::Error,
    // before anything is asked or changed, when the stream cannot be read.
    bool TakeReceivedDocument(QIODevice &AStream);
    // A picture file handed from another tab goes into the document at the
    // caret, AWidth by AHeight, followed by a line break; raises qx::Error
    // when the picture cannot be read, and then the document is as it was.
    void InsertPicture(const QString &AFileName, int AWidth, int AHeight);
    // The options' text colour.
    void ApplyEditorFontColor(TAlphaColor AColor);
    void RichEditor1CorrectWord(QString &AWord, bool &Error);
    void RichEditorSpellCheck1RequestsProcessed();
    void QxRichEditorProofingToolBar1Cancel();
    void QxRichEditorEditToolBar1Paste();

private:
    // IPdfConversionHost
    std::unique_ptr<QSettings> ProgramSettings() const override;
    // The end of a conversion: AConverted is the RTF file made from APdfFile,
    // empty when nothing was made. It replaces the document only when it
    // reads whole; otherwise a message says why and everything stays as it
    // was before the open.
    void PdfConversionEnded(const QString &APdfFile, const QString &AConverted) override;

    // Shows the conversion window for APdfFile.
    void ShowPdfConverter(const QString &APdfFile);
    // The document tab's own files: a companion copy of one of them is
    // written without asking.
    bool IsDocumentsOwnFile(const QString &AFileName) const;
    bool MayWriteCompanion(const QString &AFileName);
    // A save's file that the dialog did not ask about: one that is there
    // and is not the document's own is replaced only after a Yes.
    bool MayReplaceWithSave(const QString &AFileName);
    void DocumentIsNow(const QString &AName);
    // Reads AFileName as AKind aside, showing progress when that takes long,
    // and makes it the document; raises qx::Error, with the document as it
    // was, when the file cannot be read.
    void OpenInEditor(const QString &AFileName, TDocumentKind AKind);
    // After an open: a warning naming the pictures the read left out.
    void NamePicturesLeftOut(const QString &AFileName);

    // Marks the tab busy with a read or save for its life.
    class TBusy {
    public:
        TBusy(TDocumentsTab &ATab, TReadProgress &AProgress);
        ~TBusy();
        TBusy(const TBusy &) = delete;
        TBusy &operator=(const TBusy &) = delete;

    private:
        TDocumentsTab &FTab;
    };

    ITabHost &FHost;
    IDocumentsTabHost &FDocumentsHost;
    TReadProgress *FBusy = nullptr;
    std::function<void()> FWhenIdle;
    QString CURR_EDITDOC;
    QString FOpenedDocument;     // the file last opened
    QString FLastSavedDocument;  // the tab's last save
    QString FLastSavedCompanion; // and the native copy it wrote, if any
    // The document in the editor: its file (opened from or last saved to;
    // empty for a new one) and whether it changed since.
    QString FDocumentName;
    bool FDocumentChanged = false;
};

} // namespace qx::app
