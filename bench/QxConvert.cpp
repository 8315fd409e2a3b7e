// qx-convert IN OUT: reads a document into an editor (offscreen, never
// shown) and writes it in the format OUT's extension names, through the
// components the program uses. A harness for benchmarks and round-trip
// checks, built with the benchmarks and not installed.
//
// Reads .rte, .rtf, .htm, .html and .txt; writes .pdf, .rtf, .htm, .html,
// .rte and .txt. In place of IN, "mixed:N" builds the benchmarks' mixed
// document of about N pages (BenchDocument.h). A file that cannot be read or
// written ends the program with status 1 and one line on standard error.
#include "BenchDocument.h"

#include "pdf/PDFCoreModules.h"
#include "pdf/QxRichEditorPDFIO.h"
#include "platform/core/ProcessMemory.h"
#include "richtext/control/RichEditor.h"
#include "richtext_formats/FormatServices.h"
#include "richtext_formats/RichEditorIO.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace {

[[noreturn]] void Fail(const QString &AMessage)
{
    std::fprintf(stderr, "qx-convert: %s\n", qPrintable(AMessage));
    std::exit(1);
}

QString Extension(const QString &AFileName)
{
    return QFileInfo(AFileName).suffix().toLower();
}

bool IsHTML(const QString &AExtension)
{
    return AExtension == u"htm" || AExtension == u"html";
}

// As the document tab opens a file, minus its fall-backs: a file the
// reader of its format refuses is an error here, not plain text.
void Read(qx::richtext::TQxRichEditor &AEditor, const QString &AFileName)
{
    if (AFileName.startsWith(u"mixed:")) {
        bool isNumber = false;
        const int pages = AFileName.mid(6).toInt(&isNumber);
        if (!isNumber || pages < 1)
            Fail(QStringLiteral("mixed:N needs a number of pages: %1").arg(AFileName));
        qx::bench::BuildMixedDocument(AEditor, pages);
        return;
    }
    const QString extension = Extension(AFileName);
    if (extension == u"rte") {
        AEditor.LoadFromFile(AFileName);
    } else if (extension == u"rtf") {
        qx::formats::TQxRichEditorRTFIO io;
        io.SetRichEditor(&AEditor);
        io.Load(AFileName);
    } else if (IsHTML(extension)) {
        qx::formats::TQxRichEditorHTMLIO io;
        io.SetRichEditor(&AEditor);
        io.Load(AFileName);
    } else if (extension == u"txt") {
        AEditor.LoadFromTextFile(AFileName);
    } else {
        Fail(QStringLiteral("cannot read %1 documents: %2").arg(extension, AFileName));
    }
}

// As the document tab saves one, without the native companion copy.
void Write(qx::richtext::TQxRichEditor &AEditor, const QString &AFileName)
{
    const QString extension = Extension(AFileName);
    if (extension == u"pdf") {
        qx::pdf::TQxRichEditorPDFIO io;
        io.SetRichEditor(&AEditor);
        io.Save(AFileName);
    } else if (extension == u"rtf") {
        qx::formats::TQxRichEditorRTFIO io;
        io.SetRichEditor(&AEditor);
        io.Save(AFileName);
    } else if (IsHTML(extension)) {
        // Pictures go beside the page.
        qx::formats::TQxRichEditorHTMLIO io;
        io.SetRichEditor(&AEditor);
        io.Save(AFileName, QString());
    } else if (extension == u"rte") {
        AEditor.SaveToFile(AFileName);
    } else if (extension == u"txt") {
        AEditor.SaveToText(AFileName);
    } else {
        Fail(QStringLiteral("cannot write %1 documents: %2").arg(extension, AFileName));
    }
}

} // namespace

int main(int argc, char **argv)
{
    qx::PrepareHeapForDocuments();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The harness reports in one line of its own; Qt's notes about the
    // environment (a missing runtime folder, say) would only be noise.
    qInstallMessageHandler([](QtMsgType AType, const QMessageLogContext &, const QString &AMessage) {
        if (AType == QtFatalMsg)
            std::fprintf(stderr, "qx-convert: %s\n", qPrintable(AMessage));
    });
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        Fail(QStringLiteral("usage: qx-convert IN|mixed:N OUT"));
    qx::pdf::InitializePDFCoreModules();
    qx::formats::RegisterFormatServices();
    try {
        qx::richtext::TQxRichEditor editor;
        // The editor is never shown, so it is never laid out: one update
        // bracket, open from the read to the end of the write, keeps the
        // readers from measuring the whole document for a scroll range
        // nobody sees. It is not closed, since closing it would lay out.
        editor.BeginUpdate();
        Read(editor, arguments[1]);
        Write(editor, arguments[2]);
    } catch (const std::exception &e) {
        Fail(QString::fromUtf8(e.what()));
    }
    qx::pdf::FinalizePDFCoreModules();
    return 0;
}
