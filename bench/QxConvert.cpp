// qx-convert IN OUT: reads a document into an editor (offscreen, never
// shown) and writes it in the format OUT's extension names, through the
// components the program uses. A harness for benchmarks and round-trip
// checks, built with the benchmarks and not installed.
//
// Reads .rte, .rtf and .txt; writes .pdf, .rtf, .rte and .txt. A file that
// cannot be read or written ends the program with status 1 and one line on
// standard error.
#include "pdf/PDFCoreModules.h"
#include "pdf/QxRichEditorPDFIO.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "platform/text/Windows1252.h"
#include "richtext/control/RichEditor.h"
#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/RTFReader.h"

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

void Read(qx::richtext::TQxRichEditor &AEditor, const QString &AFileName)
{
    const QString extension = Extension(AFileName);
    if (extension == u"rte") {
        AEditor.LoadFromFile(AFileName);
    } else if (extension == u"rtf") {
        const QByteArray rtf = qx::ReadWholeFile(AFileName, qx::limits::MaxDocumentFileBytes);
        AEditor.Clear();
        qx::formats::InsertAsRTF(AEditor, rtf);
    } else if (extension == u"txt") {
        AEditor.LoadFromTextFile(AFileName);
    } else {
        Fail(QStringLiteral("cannot read %1 documents: %2").arg(extension, AFileName));
    }
}

void Write(qx::richtext::TQxRichEditor &AEditor, const QString &AFileName)
{
    const QString extension = Extension(AFileName);
    if (extension == u"pdf") {
        qx::pdf::TQxRichEditorPDFIO io;
        io.SetRichEditor(&AEditor);
        io.Save(AFileName);
    } else if (extension == u"rtf") {
        qx::WriteFileAtomically(AFileName,
                                qx::text::toWindows1252(qx::formats::ContentAsRTF(AEditor) + QStringLiteral("\r\n")));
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
        Fail(QStringLiteral("usage: qx-convert IN OUT"));
    qx::pdf::InitializePDFCoreModules();
    try {
        qx::richtext::TQxRichEditor editor;
        Read(editor, arguments[1]);
        Write(editor, arguments[2]);
    } catch (const std::exception &e) {
        Fail(QString::fromUtf8(e.what()));
    }
    qx::pdf::FinalizePDFCoreModules();
    return 0;
}
