// The "Edit Document" tab: the document's open, save, send and spelling,
// and its hand-over to and from the PDF conversion window.
#include "app/tabs/DocumentsTab.h"

#include "app/DocumentReader.h"
#include "app/Forms.h"
#include "app/Helpers.h"
#include "app/ReadProgress.h"
#include "app/TabHost.h"
#include "app/tabs/AskToSave.h"
#include "app/tabs/DocumentsTabHost.h"
#include "pdf/QxRichEditorPDFIO.h"
#include "platform/core/DocumentPictures.h"
#include "platform/core/Error.h"
#include "platform/core/Progress.h"
#include "platform/core/SafeFile.h"
#include "richtext/control/RichEditor.h"
#include "richtext/control/RichEditorSpellCheck.h"
#include "richtext/control/RichEditorSpellCheckPanel.h"
#include "richtext/control/RichEditorToolBars.h"
#include "richtext_formats/RichEditorIO.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QScopeGuard>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace qx::app {

namespace {

// The extension of a file name with its dot, in upper case; empty when the
// name (not its folder) has no dot.
QString extensionOf(const QString &AFileName)
{
    const QString name = QFileInfo(AFileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

// The native copy that goes with a document saved in another format: the
// same folder and base name, extension ".RTE". Its name keeps to the
// folder's name limit like the document's own: a base that just fits (one
// without an extension, or with a shorter one) is cut to leave room for
// ".RTE".
QString companionOf(const QString &AFolder, const QString &ABase)
{
    const qsizetype dot = ABase.lastIndexOf(u'.');
    return AFolder + FitFileName(dot < 0 ? ABase : ABase.left(dot), QStringLiteral(".RTE"), FileNameLimit(AFolder));
}

bool sameFile(const QString &A, const QString &B)
{
    return !A.isEmpty() && !B.isEmpty()
           && QDir::cleanPath(QFileInfo(A).absoluteFilePath()) == QDir::cleanPath(QFileInfo(B).absoluteFilePath());
}

// Shows the busy cursor until it goes out of scope, whichever way.
class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

const spell::TWordValidationOptions kTypedWordOptions = spell::wlcCaseInsensitive | spell::wlcAllCapitalWords;

} // namespace

TDocumentsTab::TDocumentsTab(ITabHost &AHost, IDocumentsTabHost &ADocumentsHost, QWidget *AParent)
    : QWidget(AParent), FHost(AHost), FDocumentsHost(ADocumentsHost)
{
    setObjectName(QStringLiteral("DocumentsTab"));
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    DCToolBar = tools;
    tools->setObjectName(QStringLiteral("DCToolBar"));
    const auto button = [tools](QToolButton *&AButton, const char *AName, const char *AText, const char *AHint) {
        AButton = new QToolButton(tools);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setText(QLatin1String(AText));
        AButton->setToolTip(QLatin1String(AHint));
        tools->addWidget(AButton);
    };
    button(DCOpenBtn, "DCOpenBtn", "Open", "Open RTE files for editing.");
    button(DCSaveBtn, "DCSaveBtn", "Save", "Save Document File as RTE, RTF, HTML or PDF");
    button(DCSendBtn, "DCSendBtn", "Send", "Send Document to other PC or Device on the LAN");
    tools->addSeparator();
    button(DOptionsBtn, "DOptionsBtn", "Options", "Set Options for Quillex");
    button(DCHelpBtn, "DCHelpBtn", "Help", "Help with Quillex");
    layout->addWidget(tools);

    auto *editorBars = new QHBoxLayout;
    QxRichEditorEditToolBar1 = new richtext::TQxRichEditorEditToolBar(this);
    QxRichEditorEditToolBar1->setObjectName(QStringLiteral("QxRichEditorEditToolBar1"));
    QxRichEditorProofingToolBar1 = new richtext::TQxRichEditorProofingToolBar(this);
    QxRichEditorProofingToolBar1->setObjectName(QStringLiteral("QxRichEditorProofingToolBar1"));
    QxRichEditorFormatToolBar1 = new richtext::TQxRichEditorFormatToolBar(this);
    QxRichEditorFormatToolBar1->setObjectName(QStringLiteral("QxRichEditorFormatToolBar1"));
    editorBars->addWidget(QxRichEditorEditToolBar1);
    editorBars->addWidget(QxRichEditorProofingToolBar1);
    editorBars->addStretch(1);
    layout->addLayout(editorBars);
    layout->addWidget(QxRichEditorFormatToolBar1);

    DCSplitter = new QSplitter(Qt::Horizontal, this);
    DCSplitter->setObjectName(QStringLiteral("DCSplitter"));
    auto *editorArea = new QWidget(DCSplitter);
    editorArea->setObjectName(QStringLiteral("DCEditorArea"));
    auto *areaLayout = new QHBoxLayout(editorArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    RichEditor1 = new richtext::TQxRichEditor(editorArea);
    RichEditor1->setObjectName(QStringLiteral("RichEditor1"));
    RichEditorSpellCheckPanel1 = new richtext::TRichEditorSpellCheckPanel(editorArea);
    RichEditorSpellCheckPanel1->setObjectName(QStringLiteral("RichEditorSpellCheckPanel1"));
    RichEditorSpellCheckPanel1->hide();
    areaLayout->addWidget(RichEditor1, 1);
    areaLayout->addWidget(RichEditorSpellCheckPanel1);
    DCSplitter->addWidget(editorArea);
    DCSplitter->setStretchFactor(DCSplitter->indexOf(editorArea), 1);
    layout->addWidget(DCSplitter, 1);

    richtext::TFont font = RichEditor1->GetFont();
    font.Size = 14;
    RichEditor1->SetFont(font);
    RichEditor1->SetWantTab(true);
    RichEditor1->SetSelectionColorProperty(0xFF2A96FF);
    RichEditor1->SetAdaptToStyle(true);
    RichEditor1->OnCorrectWord = [this](richtext::TQxRichEditorBase *, QString &AWord, bool &AError) {
        RichEditor1CorrectWord(AWord, AError);
    };
    // Its messages (a paste refused) go through the window's services.
    RichEditor1->SetErrorDisplay([this](QWidget *, const QString &AMessage) { FHost.services().warningOk(this, AMessage); });
    // Every edit asks the modification gate or reports a change; formats set
    // from the tool bar on a selection do neither, so its actions count too.
    RichEditor1->OnModified = [this](richtext::TQxRichEditorBase *) { FDocumentChanged = true; };
    RichEditor1->OnChange = [this](richtext::TQxRichEditorBase *) { FDocumentChanged = true; };

    RichEditorSpellCheck1 = new richtext::TRichEditorSpellCheck(this);
    RichEditorSpellCheck1->setObjectName(QStringLiteral("RichEditorSpellCheck1"));
    RichEditorSpellCheck1->SetRichEditor(RichEditor1);
    RichEditorSpellCheck1->OnRequestsProcessed = [this](QObject *) { RichEditorSpellCheck1RequestsProcessed(); };
    const QString ignoreList = QDir::cleanPath(FHost.forms().RootFolder) + QStringLiteral("/QXSPELLCHECK.SPLX");
    try {
        RichEditorSpellCheck1->LoadIgnoreList(ignoreList);
    } catch (const Error &e) {
        FHost.services().warningOk(this, QStringLiteral("The spelling ignore list %1 cannot be read: %2\n"
                                                  "Words ignored now are kept until the program ends.")
                                       .arg(QDir::toNativeSeparators(ignoreList), e.message()));
    }
    RichEditorSpellCheckPanel1->SetRichEditor(RichEditor1);
    RichEditorSpellCheckPanel1->SetSpellCheck(RichEditorSpellCheck1);
    RichEditorSpellCheckPanel1->SetErrorDisplay(
        [this](QWidget *, const QString &AMessage) { FHost.services().warningOk(this, AMessage); });

    QxRichEditorEditToolBar1->SetRichEditor(RichEditor1);
    QxRichEditorEditToolBar1->OnPaste = [this](QObject *) { QxRichEditorEditToolBar1Paste(); };
    QxRichEditorFormatToolBar1->SetRichEditor(RichEditor1);
    connect(QxRichEditorFormatToolBar1, &QToolBar::actionTriggered, this, [this] { FDocumentChanged = true; });
    QxRichEditorProofingToolBar1->SetRichEditor(RichEditor1);
    QxRichEditorProofingToolBar1->SetSpellCheck(RichEditorSpellCheck1);
    QxRichEditorProofingToolBar1->OnCancel = [this](QObject *) { QxRichEditorProofingToolBar1Cancel(); };

    QxRichEditorRTFIO1 = new formats::TQxRichEditorRTFIO(this);
    QxRichEditorRTFIO1->setObjectName(QStringLiteral("QxRichEditorRTFIO1"));
    QxRichEditorRTFIO1->SetRichEditor(RichEditor1);
    QxRichEditorHTMLIO1 = new formats::TQxRichEditorHTMLIO(this);
    QxRichEditorHTMLIO1->setObjectName(QStringLiteral("QxRichEditorHTMLIO1"));
    QxRichEditorHTMLIO1->SetRichEditor(RichEditor1);
    QxRichEditorPDFIO1 = new pdf::TQxRichEditorPDFIO(this);
    QxRichEditorPDFIO1->setObjectName(QStringLiteral("QxRichEditorPDFIO1"));
    QxRichEditorPDFIO1->SetRichEditor(RichEditor1);
    pdf::TQxPDFIOOptions &pdfOptions = QxRichEditorPDFIO1->Options();
    pdfOptions.SetHeader(QStringLiteral("PDF Header"));
    pdfOptions.SetFooter(QStringLiteral("PDF Footer"));
    pdfOptions.SetPageNumberFormat(QStringLiteral("%d"));
    for (pdf::TQxPDFGraphicsLibFont *pdfFont : {&pdfOptions.DefaultFont(), &pdfOptions.HeaderFont(),
                                                &pdfOptions.FooterFont(), &pdfOptions.PageNumberFont()})
        pdfFont->SetName(QStringLiteral("Arial"));

    connect(DCOpenBtn, &QToolButton::clicked, this, &TDocumentsTab::DCOpenBtnClick);
    connect(DCSaveBtn, &QToolButton::clicked, this, &TDocumentsTab::DCSaveBtnClick);
    connect(DCSendBtn, &QToolButton::clicked, this, &TDocumentsTab::DCSendBtnClick);
    connect(DOptionsBtn, &QToolButton::clicked, this, &TDocumentsTab::DOptionsBtnClick);
    connect(DCHelpBtn, &QToolButton::clicked, this, &TDocumentsTab::DCHelpBtnClick);
}

TDocumentsTab::~TDocumentsTab() = default;

void TDocumentsTab::ApplyEditorFontColor(TAlphaColor AColor)
{
    RichEditor1->SetFontColor(AColor);
}

// ---- open --------------------------------------------------------------------------------------

void TDocumentsTab::DocumentIsNow(const QString &AName)
{
    FDocumentName = AName;
    FDocumentChanged = false;
}

bool TDocumentsTab::MaySetAsideDocument()
{
    if (!FDocumentChanged)
        return true;
    return AskToSaveChanges(FHost.services(), this, FDocumentName, QStringLiteral("the document"),
                            [this] { return SaveDocument(FDocumentName); });
}

bool TDocumentsTab::TakeReceivedDocument(QIODevice &AStream)
{
    // Read whole before anything is asked or changed: a damaged document
    // raises here and leaves the user's as it was.
    TScratchDocument received(*RichEditor1);
    received.LoadFromStream(AStream);
    if (!MaySetAsideDocument())
        return false;
    AdoptDocument(*RichEditor1, received);
    // No file is this document: a save must neither start from the name of
    // the one it replaced nor take that one's files as its own.
    CURR_EDITDOC.clear();
    FOpenedDocument.clear();
    FLastSavedDocument.clear();
    FLastSavedCompanion.clear();
    DocumentIsNow(QString());
    // It is nowhere on this computer until it is saved.
    FDocumentChanged = true;
    NamePicturesLeftOut(QStringLiteral("The received document"));
    return true;
}

void TDocumentsTab::DCOpenBtnClick()
{
    // Asked before the choice, a PDF's conversion included: Cancel leaves
    // everything as it is.
    if (!MaySetAsideDocument())
        return;
    FHost.OpenDialog().title = QStringLiteral("Open RTF, RTE, HTML, or Text Files");
    FHost.OpenDialog().filter =
        QStringLiteral("Rich Edit Files|*.rte|Rich Text Files|*.RTF|Web Pages Files|*.Htm|Text Files|*.Txt");
    FHost.OpenDialog().defaultExt = QStringLiteral("RTE");
    if (!FHost.services().openFileDialog(this, FHost.OpenDialog()))
        return;
    RichEditor1->SetFontColor(0xFF000000);
    // The name as chosen: blanks belong to it, and trimming them could name
    // another file.
    OpenDocumentFile(FHost.OpenDialog().fileName);
}

void TDocumentsTab::OpenDocumentFile(const QString &AName)
{
    // A PDF's bytes are no document: it is converted, whoever asks for it.
    if (extensionOf(AName) == QLatin1String(".PDF")) {
        // The status shows the PDF while it converts, and goes back to the
        // current file when no document comes of it.
        FHost.ShowStatusText(AName);
        ShowPdfConverter(AName);
        return;
    }
    LoadDocument(AName);
}

bool TDocumentsTab::LoadDocument(const QString &AName)
{
    TBusyCursor busy;
    try {
        // Read whole before the editor changes: a file that cannot be read,
        // or a read the user stops, leaves the document, the status and the
        // current file as they were.
        OpenInEditor(AName, DocumentKindOf(extensionOf(AName)));
    } catch (const WorkCancelled &) {
        return false;
    } catch (const Error &e) {
        FHost.services().warningOk(
            this, QStringLiteral("Cannot open %1: %2").arg(QDir::toNativeSeparators(AName), e.message()));
        return false;
    }
    FHost.ShowStatusText(AName);
    CURR_EDITDOC = AName;
    FOpenedDocument = AName;
    DocumentIsNow(AName);
    NamePicturesLeftOut(AName);
    return true;
}

void TDocumentsTab::OpenInEditor(const QString &AFileName, TDocumentKind AKind)
{
    std::unique_ptr<TScratchDocument> document;
    {
        TReadProgress progress(this, FHost.services(),
                               QStringLiteral("Reading %1 ...").arg(QDir::toNativeSeparators(AFileName)));
        const TBusy busy(*this, progress);
        document = ReadDocumentFile(*RichEditor1, AFileName, AKind);
        // Cancel came after the read's last report: it holds all the same.
        if (progress.Cancelled())
            throw WorkCancelled();
    }
    AdoptDocument(*RichEditor1, *document);
}

TDocumentsTab::TBusy::TBusy(TDocumentsTab &ATab, TReadProgress &AProgress) : FTab(ATab)
{
    FTab.FBusy = &AProgress;
}

TDocumentsTab::TBusy::~TBusy()
{
    FTab.FBusy = nullptr;
    // What waited for the work runs once the handler that did it is done.
    if (std::function<void()> then = std::exchange(FTab.FWhenIdle, {}))
        QTimer::singleShot(0, &FTab, std::move(then));
}

bool TDocumentsTab::WhenIdle(std::function<void()> AThen)
{
    if (!FBusy)
        return false;
    FBusy->Cancel();
    FWhenIdle = std::move(AThen);
    return true;
}

void TDocumentsTab::NamePicturesLeftOut(const QString &AFileName)
{
    QStringList said;
    if (const int leftOut = RichEditor1->PicturesLeftOut())
        said << PicturesLeftOutMessage(leftOut);
    if (const int damaged = RichEditor1->PicturesDamaged())
        said << PicturesDamagedMessage(damaged);
    if (!said.isEmpty())
        FHost.services().warningOk(
            this, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(AFileName), said.join(QLatin1Char(' '))));
}

void TDocumentsTab::ShowPdfConverter(const QString &APdfFile)
{
    TCnvPDF1 *converter = FHost.forms().CnvPDF1;
    if (!converter || converter->isVisible())
        return;
    converter->Convert(APdfFile, *this);
}

std::unique_ptr<QSettings> TDocumentsTab::ProgramSettings() const
{
    return FDocumentsHost.ProgramSettings();
}

void TDocumentsTab::PdfConversionEnded(const QString &APdfFile, const QString &AConverted)
{
    if (!AConverted.isEmpty()) {
        TBusyCursor busy;
        try {
            OpenInEditor(AConverted, TDocumentKind::StrictRTF);
            FHost.ShowStatusText(APdfFile);
            CURR_EDITDOC = APdfFile;
            FOpenedDocument = APdfFile;
            DocumentIsNow(APdfFile);
            NamePicturesLeftOut(AConverted);
            return;
        } catch (const WorkCancelled &) {
        } catch (const Error &e) {
            FHost.services().warningOk(this, QStringLiteral("Cannot read the converted document %1: %2")
                                           .arg(QDir::toNativeSeparators(AConverted), e.message()));
        }
    }
    FHost.ShowStatusText(CURR_EDITDOC);
}

// ---- save --------------------------------------------------------------------------------------

bool TDocumentsTab::IsDocumentsOwnFile(const QString &AFileName) const
{
    // The file opened and its native copy, the file last saved and the copy
    // that save wrote: a copy the user declined to write is not the
    // document's.
    const QFileInfo opened(FOpenedDocument);
    const QString openedCopy = FOpenedDocument.isEmpty()
                                   ? QString()
                                   : companionOf(opened.path() + FHost.Options().FILE_DELIM, opened.fileName().trimmed());
    for (const QString &own : {FOpenedDocument, openedCopy, FLastSavedDocument, FLastSavedCompanion})
        if (sameFile(AFileName, own))
            return true;
    return false;
}

bool TDocumentsTab::MayWriteCompanion(const QString &AFileName)
{
    if (!QFileInfo::exists(AFileName) || IsDocumentsOwnFile(AFileName))
        return true;
    return FHost.services().warningYesNo(this, QStringLiteral("%1 already exists and does not belong to this document.\n"
                                                        "Do you want to replace it with the document's RTE copy?")
                                             .arg(QDir::toNativeSeparators(AFileName)))
           == desktop::Answer::Yes;
}

bool TDocumentsTab::MayReplaceWithSave(const QString &AFileName)
{
    if (!QFileInfo::exists(AFileName) || IsDocumentsOwnFile(AFileName))
        return true;
    return FHost.services().warningYesNo(this, QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                             .arg(QDir::toNativeSeparators(AFileName)))
           == desktop::Answer::Yes;
}

void TDocumentsTab::DCSaveBtnClick()
{
    SaveDocument(FDocumentName);
}

bool TDocumentsTab::SaveDocument(const QString &AStartName)
{
    FHost.SaveDialog().fileName = AStartName;
    FHost.SaveDialog().title = QStringLiteral("Select Rich Text Edit Files for Enhancement Save. Please Include File Extension.");
    FHost.SaveDialog().filter = QStringLiteral(
        "Rich Text Files|*.RTF|Rich Text Edit Files|*.RTE|Web Pages Files|*.Htm|Text Files|*.Txt|PDF Files|*.Pdf");
    // A name typed without an extension is saved as typed.
    FHost.SaveDialog().defaultExt.clear();
    if (FHost.SaveDialog().filterIndex == 0)
        FHost.SaveDialog().filterIndex = 2;
    if (!FHost.services().saveFileDialog(this, FHost.SaveDialog()))
        return false;
    QString full = FHost.SaveDialog().fileName;
    QString ext = extensionOf(full);
    if (ext.isEmpty()) {
        static const char *const byFilter[] = {".RTF", ".RTE", ".HTML", ".TXT", ".PDF"};
        if (FHost.SaveDialog().filterIndex >= 1 && FHost.SaveDialog().filterIndex <= 5)
            ext = QLatin1String(byFilter[FHost.SaveDialog().filterIndex - 1]);
        // The name takes the extension of what is written in it, so that the
        // open dialog lists the file and opens it as what it is. A name that
        // just fits is cut to leave room for it, as a companion's is. The
        // dialog asked about the name as typed, not about this one.
        if (!ext.isEmpty()) {
            const qsizetype slash = full.lastIndexOf(FHost.Options().FILE_DELIM2);
            const QString in = full.left(slash + 1);
            full = in + FitFileName(full.mid(slash + 1), ext, FileNameLimit(in.isEmpty() ? QStringLiteral(".") : in));
            if (!MayReplaceWithSave(full))
                return false;
        }
    }
    const int delimiter = InStrRev(full, FHost.Options().FILE_DELIM2);
    const QString folder = delimiter > 0 ? full.left(delimiter) : FHost.Options().ROOTPATH + FHost.Options().FILE_DELIM;
    const QString base = delimiter > 0 ? full.mid(delimiter).trimmed() : full;

    // Every format but the native one gets a native copy beside it, made
    // first and put in place once the document itself is saved: a save
    // that fails leaves nothing of its own behind.
    const QString companion = ext == QLatin1String(".RTE") ? QString() : companionOf(folder, base);
    const bool writeCompanion = !companion.isEmpty() && MayWriteCompanion(companion);

    TBusyCursor busy;
    try {
        TReadProgress progress(this, FHost.services(),
                               QStringLiteral("Saving %1 ...").arg(QDir::toNativeSeparators(full)),
                               TReadProgress::TWork::Save);
        const TBusy saving(*this, progress);
        std::optional<StagedFile> stagedCompanion;
        if (writeCompanion)
            stagedCompanion.emplace(companion, [this](QIODevice &ADevice) { RichEditor1->SaveToStream(ADevice); });
        if (ext == QLatin1String(".RTF"))
            QxRichEditorRTFIO1->Save(full);
        else if (ext == QLatin1String(".PDF"))
            QxRichEditorPDFIO1->Save(full);
        else if (ext == QLatin1String(".HTM") || ext == QLatin1String(".HTML"))
            QxRichEditorHTMLIO1->Save(full, QString());
        else if (ext == QLatin1String(".RTE"))
            RichEditor1->SaveToFile(full);
        else
            RichEditor1->SaveToText(full);
        if (stagedCompanion)
            stagedCompanion->commit();
    } catch (const Error &e) {
        FHost.services().warningOk(this, QStringLiteral("Cannot save %1: %2").arg(QDir::toNativeSeparators(full), e.message()));
        return false;
    }
    // The document is the file it was saved to now, as after an open.
    FHost.ShowStatusText(full);
    CURR_EDITDOC = full;
    FLastSavedDocument = full;
    FLastSavedCompanion = writeCompanion ? companion : QString();
    DocumentIsNow(full);
    // A picture the PDF could not hold is named, not lost without a word.
    if (ext == QLatin1String(".PDF") && !QxRichEditorPDFIO1->LeftOutPictures().isEmpty())
        FHost.services().warningOk(this, QStringLiteral("%1 was saved without these pictures, which a PDF cannot hold:\n%2")
                                       .arg(QDir::toNativeSeparators(full),
                                            QxRichEditorPDFIO1->LeftOutPictures().join(QLatin1Char('\n'))));
    return true;
}

// ---- send, spelling, paste ---------------------------------------------------------------------

void TDocumentsTab::DCSendBtnClick()
{
    if (RichEditor1->PlainText().isEmpty())
        return;
    FDocumentsHost.SendDocumentToPeer();
}

void TDocumentsTab::DCHelpBtnClick()
{
    FHost.ShowHelp(QStringLiteral("create_maint_Documents.htm"), false);
}

void TDocumentsTab::DOptionsBtnClick()
{
    FDocumentsHost.ShowOptionsWindow();
}

void TDocumentsTab::InsertPicture(const QString &AFileName, int AWidth, int AHeight)
{
    RichEditor1->InsertImage(AFileName, AWidth, AHeight);
    RichEditor1->AddText(QStringLiteral("\n\r"));
}

void TDocumentsTab::RichEditor1CorrectWord(QString &AWord, bool &Error)
{
    // A word the dictionary knows stays as typed and unmarked; a misspelt one
    // is marked now. A misspelt word that has ended takes the first
    // suggestion, or stays marked when there is none: finding it takes tens
    // of milliseconds, which typing must not wait for, so the word takes it
    // when it arrives from the checker's worker, if it is still there as
    // typed. Inside a word (a key in a marked word) the word is not replaced,
    // so only the mark counts: a word still misspelt keeps it, whatever could
    // replace it.
    Error = RichEditorSpellCheck1->Validate(AWord, kTypedWordOptions) == spell::wvrNotValidated;
    if (!Error)
        return;
    const quint64 ticket = RichEditor1->PostponeWordCorrection();
    if (!ticket)
        return;
    RichEditorSpellCheck1->FindFirstSuggestion(
        AWord, true, [editor = QPointer<richtext::TQxRichEditor>(RichEditor1), ticket](const QString &ASuggestion) {
            if (editor)
                editor->CorrectPostponedWord(ticket, ASuggestion);
        });
}

void TDocumentsTab::RichEditorSpellCheck1RequestsProcessed()
{
    RichEditor1->SelectError(richtext::esFirst);
    RichEditorSpellCheckPanel1->RefreshPanel();
    RichEditorSpellCheckPanel1->show();
}

void TDocumentsTab::QxRichEditorProofingToolBar1Cancel()
{
    RichEditorSpellCheckPanel1->hide();
}

void TDocumentsTab::QxRichEditorEditToolBar1Paste()
{
    RichEditor1->PasteFromClipboard();
}

} // namespace qx::app
