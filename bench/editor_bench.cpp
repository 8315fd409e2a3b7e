// The editor control under keystrokes, and with documents shaped to be slow:
//
// - a key (a character, Backspace, Enter, the arrows, Page Down) at the
//   start, the middle and the end of documents of 1 to 5,000 Letter pages
//   of plain paragraphs, in the control offscreen at 800 x 600: the key
//   event handled, then the view painted. Goal: every key under 16 ms at
//   1,000 pages, and flat in the document's size (instructions at 1,000
//   pages within 1.2 times those at 10);
// - opening such a document from a file of each format the document tab
//   opens, and the first key typed after it: the key under 16 ms at 1,000
//   pages, the open linear in the size;
// - loading and saving one paragraph of 1 MB, 80,000 empty lines and
//   160,000 runs of equal format: each under 1 s;
// - reading the 200-page document from HTML into the control;
// - the memory that 50 typing runs in the 200-page document leave in the
//   undo list: within a few MB of the document's own;
// - edits of the whole mixed document (BenchDocument.h) of 200 and 1,000
//   pages: select all and Delete, select all and Copy, select all and Bold,
//   the engine's replace-all. Goal: 1,000 pages within 6 times 200, and
//   under half a second (beyond that the edit shows progress);
// - the key that brings the horizontal scroll bar (a Tab that makes a line
//   wider than the view) in 2,000, 20,000 and 60,000 lines holding a tab
//   each, and the Backspace that takes it away again. Goal: under 16 ms.
//
// bench-link: qx_richtext_formats qx_richtext_control Qt6::Widgets
#include "BenchDocument.h"
#include "BenchMemory.h"

#include "platform/core/ProcessMemory.h"
#include "richtext/control/RichEditor.h"
#include "richtext/engine/NavigationTypes.h"
#include "richtext/engine/QxClipBoard.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TextElement.h"
#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/FormatServices.h"
#include "richtext_formats/HTMLReader.h"
#include "richtext_formats/HTMLWriter.h"
#include "richtext_formats/RTFReader.h"
#include "richtext_formats/RichEditorIO.h"

#include "platform/text/Windows1252.h"

#include "BenchCounted.h"
#include "BenchMain.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <map>
#include <memory>
#include <optional>

using namespace qx::richtext;

namespace {

// ---- documents ------------------------------------------------------------------------

const QStringList &words()
{
    static const QStringList list = QString(
        "the report shows how owners in the city and their readers measure weekly progress with "
        "simple tools every day while the committee reviews budgets plans and schedules for the "
        "coming quarter under careful supervision of independent auditors")
                                        .split(u' ');
    return list;
}

QString sentence(int &ASeed, int AWords)
{
    QString text;
    for (int i = 0; i < AWords; ++i) {
        ASeed = (ASeed * 7 + 3) % 1009;
        text += words()[ASeed % words().size()];
        text += u' ';
    }
    return text;
}

// Plain paragraphs, about a Letter page each 20 of them: one run of 25
// words, every fourth with a bold phrase in it; 41 elements a page.
void buildPages(TQxRichEditor &AEditor, int APages)
{
    AEditor.BeginUpdate();
    int seed = 1;
    for (int page = 0; page < APages; ++page)
        for (int paragraph = 0; paragraph < 20; ++paragraph) {
            if (paragraph % 4 == 1) {
                AEditor.AddText(sentence(seed, 10), 12, QStringLiteral("Arial"), {});
                AEditor.AddText(sentence(seed, 3), 12, QStringLiteral("Arial"), fsBold);
                AEditor.AddText(sentence(seed, 12), 12, QStringLiteral("Arial"), {});
            } else {
                AEditor.AddText(sentence(seed, 25), 12, QStringLiteral("Arial"), {});
            }
            AEditor.AddLineBreak();
        }
    AEditor.EndUpdate();
}

std::unique_ptr<TQxRichEditor> newEditor()
{
    auto editor = std::make_unique<TQxRichEditor>();
    editor->resize(800, 600);
    editor->show();
    QApplication::processEvents();
    return editor;
}

// ---- keystrokes --------------------------------------------------------------------------

enum TKey { kChar, kBackspace, kEnter, kLeft, kRight, kUp, kDown, kPageDown };
enum TPlace { kStart, kMiddle, kEnd };

void press(TQxRichEditor &AEditor, int AKey, const QString &AText = QString(),
           Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, AKey, AModifiers, AText);
    QApplication::sendEvent(&AEditor, &down);
}

void paint(TQxRichEditor &AEditor, QImage &ACanvas)
{
    AEditor.viewport()->render(&ACanvas);
}

// The caret in the run of the paragraph at the place, with the view on it.
void placeCaret(TQxRichEditor &AEditor, TPlace APlace)
{
    const int count = AEditor.ElementCount();
    int index = APlace == kStart ? 0 : APlace == kMiddle ? count / 2 : count - 24;
    while (index < count && !ElementIs<TTextElement>(AEditor.GetElement(index)))
        ++index;
    TREElement *run = AEditor.GetElement(std::min(index, count - 1));
    AEditor.Caret()->Element = run;
    AEditor.Caret()->SetCharIndex(std::min(5, run->IndexAtEnd()));
    AEditor.CaretToSelection();
    AEditor.ScrollToCaret();
}

using qx::bench::TCounted;

// One key at the place in the document the editor holds, each round: the
// key event handled, then the view painted.
void timeKeys(benchmark::State &AState, TQxRichEditor &AEditor, TKey AKey, TPlace APlace)
{
    QImage canvas(AEditor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    placeCaret(AEditor, APlace);
    paint(AEditor, canvas);
    // Each key once, then (untimed) undone by hand, so that every round
    // meets the same document. One round before the timed ones opens what
    // a key opens once (a typing run, its undo step), as in a session.
    auto round = [&](bool ATimed) {
        std::optional<TCounted> counted;
        if (ATimed)
            counted.emplace();
        auto untimed = [&](const auto &AUndo) {
            counted.reset();
            if (ATimed)
                AState.PauseTiming();
            AUndo();
            if (ATimed)
                AState.ResumeTiming();
        };
        switch (AKey) {
        case kChar:
            press(AEditor, Qt::Key_X, QStringLiteral("x"));
            paint(AEditor, canvas);
            // Otherwise the word typed into would grow round by round until
            // it is wider than the view, and every line would be broken again
            // at the widened width.
            untimed([&] { press(AEditor, Qt::Key_Backspace); });
            break;
        case kBackspace:
            press(AEditor, Qt::Key_Backspace);
            paint(AEditor, canvas);
            untimed([&] { press(AEditor, Qt::Key_Y, QStringLiteral("y")); });
            break;
        case kEnter:
            press(AEditor, Qt::Key_Return);
            paint(AEditor, canvas);
            untimed([&] { press(AEditor, Qt::Key_Backspace); });
            break;
        case kLeft:
        case kRight:
            press(AEditor, AKey == kLeft ? Qt::Key_Left : Qt::Key_Right);
            paint(AEditor, canvas);
            untimed([&] { press(AEditor, AKey == kLeft ? Qt::Key_Right : Qt::Key_Left); });
            break;
        case kUp:
        case kDown:
        case kPageDown:
            press(AEditor, AKey == kUp ? Qt::Key_Up : AKey == kDown ? Qt::Key_Down : Qt::Key_PageDown);
            paint(AEditor, canvas);
            untimed([&] {
                placeCaret(AEditor, APlace);
                paint(AEditor, canvas);
            });
            break;
        }
    };
    round(false);
    for (auto _ : AState)
        round(true);
    AState.counters["elements"] = AEditor.ElementCount();
}

void BM_Keystroke(benchmark::State &AState)
{
    std::unique_ptr<TQxRichEditor> editor = newEditor();
    buildPages(*editor, int(AState.range(2)));
    timeKeys(AState, *editor, TKey(AState.range(0)), TPlace(AState.range(1)));
}

void keystrokeArguments(benchmark::internal::Benchmark *ABenchmark)
{
    ABenchmark->ArgNames({"key", "place", "pages"});
    for (int key = kChar; key <= kPageDown; ++key)
        for (int place = kStart; place <= kEnd; ++place)
            for (int pages : {1, 10, 50, 200, 1000, 5000})
                ABenchmark->Args({key, place, pages});
}
BENCHMARK(BM_Keystroke)->Apply(keystrokeArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- keystrokes in documents with tabs ------------------------------------------------------

// Each with a twin that holds a blank wherever it holds a tab, so that the
// tabs' own cost shows: a 5,000-page word processor's RTF whose pages end
// with a numbered list written as text (each item its number, a tab and its
// words, as a word processor saves a list kept as text), and 60,000 lines
// that each hold a tab between two runs.
enum TTabDocument { kWordProcessorTabs, kWordProcessorBlanks, kTabLines, kBlankLines };

const char *tabDocumentName(TTabDocument ADocument)
{
    switch (ADocument) {
    case kWordProcessorTabs: return "word processor RTF, 5,000 pages, tabs";
    case kWordProcessorBlanks: return "word processor RTF, 5,000 pages, blanks";
    case kTabLines: return "60,000 lines, a tab each";
    case kBlankLines: return "60,000 lines, a blank each";
    }
    return "";
}

QByteArray wordProcessorRTF(int APages, bool ATabs)
{
    QByteArray rtf = "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\deflang1033\r\n"
                     "{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}"
                     "{\\f31506\\fswiss\\fcharset0\\fprq2 Calibri;}}\r\n"
                     "{\\colortbl;\\red0\\green0\\blue0;}\r\n"
                     "{\\*\\generator Microsoft Word 16.0;}\r\n";
    const QByteArray pard = "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\rtlch\\fcs1 "
                            "\\af31507\\afs22 \\ltrch\\fcs0 \\f31506\\fs22\\lang1033 ";
    const QByteArray separator = ATabs ? "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\tab}" : " ";
    int seed = 1;
    for (int page = 0; page < APages; ++page) {
        for (int paragraph = 0; paragraph < 20; ++paragraph) {
            rtf += pard + "\r\n{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 " + sentence(seed, 10).toLatin1() + "}";
            rtf += "{\\rtlch\\fcs1 \\ab\\af31507 \\ltrch\\fcs0 \\b " + sentence(seed, 3).toLatin1() + "}";
            rtf += "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 " + sentence(seed, 12).toLatin1() + "\\par }\r\n";
        }
        for (int item = 1; item <= 4; ++item) {
            rtf += pard + "\\fi-360\\li720 \r\n{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 " + QByteArray::number(item)
                + ".}" + separator;
            rtf += "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 " + sentence(seed, 8).toLatin1() + "\\par }\r\n";
        }
    }
    return rtf + "}";
}

void buildTabDocument(TQxRichEditor &AEditor, TTabDocument ADocument)
{
    if (ADocument == kWordProcessorTabs || ADocument == kWordProcessorBlanks) {
        // Read once per run of the program: 5,000 pages take a while.
        static std::map<TTabDocument, QByteArray> files;
        QByteArray &rtf = files[ADocument];
        if (rtf.isEmpty())
            rtf = wordProcessorRTF(5000, ADocument == kWordProcessorTabs);
        qx::formats::InsertAsRTF(AEditor, rtf);
        return;
    }
    AEditor.BeginUpdate();
    int seed = 1;
    for (int line = 0; line < 60000; ++line) {
        AEditor.AddText(QStringLiteral("%1.").arg(line + 1), 12, QStringLiteral("Arial"), {});
        if (ADocument == kTabLines) {
            AEditor.AddTab();
            AEditor.AddText(sentence(seed, 6), 12, QStringLiteral("Arial"), {});
        } else {
            AEditor.AddText(u' ' + sentence(seed, 6), 12, QStringLiteral("Arial"), {});
        }
        AEditor.AddLineBreak();
    }
    AEditor.EndUpdate();
}

void BM_KeystrokeWithTabs(benchmark::State &AState)
{
    const auto document = TTabDocument(AState.range(2));
    AState.SetLabel(tabDocumentName(document));
    std::unique_ptr<TQxRichEditor> editor = newEditor();
    buildTabDocument(*editor, document);
    timeKeys(AState, *editor, TKey(AState.range(0)), TPlace(AState.range(1)));
}

void tabKeystrokeArguments(benchmark::internal::Benchmark *ABenchmark)
{
    ABenchmark->ArgNames({"key", "place", "document"});
    for (int key = kChar; key <= kPageDown; ++key)
        for (int place = kStart; place <= kEnd; ++place)
            for (int document = kWordProcessorTabs; document <= kBlankLines; ++document)
                ABenchmark->Args({key, place, document});
}
BENCHMARK(BM_KeystrokeWithTabs)->Apply(tabKeystrokeArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- opening a file, and the first key after it ----------------------------------------------

// How the document gets in: each file component as the document tab binds it
// to an editor, and the tab's own way (the file read into a scratch editor,
// whose document is then handed to the control whole).
enum TOpen { kOpenNative, kOpenRTF, kOpenHTML, kOpenText, kOpenAdoptedRTF };

const char *openName(TOpen AOpen)
{
    switch (AOpen) {
    case kOpenNative: return "native";
    case kOpenRTF: return "RTF";
    case kOpenHTML: return "HTML";
    case kOpenText: return "text";
    case kOpenAdoptedRTF: return "RTF through a scratch editor";
    }
    return "";
}

// The document of APages pages written as AOpen reads it.
QString writePages(const QTemporaryDir &AFolder, TOpen AOpen, int APages)
{
    std::unique_ptr<TQxRichEditor> source = newEditor();
    buildPages(*source, APages);
    const QString file = AFolder.filePath(QStringLiteral("pages"));
    switch (AOpen) {
    case kOpenNative:
        source->SaveToFile(file);
        break;
    case kOpenHTML: {
        qx::formats::TQxRichEditorHTMLIO html;
        html.SetRichEditor(source.get());
        html.Save(file, QString());
        break;
    }
    case kOpenText:
        source->SaveToText(file);
        break;
    case kOpenRTF:
    case kOpenAdoptedRTF: {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(qx::text::toWindows1252(qx::formats::ContentAsRTF(*source)));
        break;
    }
    }
    return file;
}

void openPages(TQxRichEditor &AEditor, const QString &AFile, TOpen AOpen)
{
    switch (AOpen) {
    case kOpenNative:
        AEditor.LoadFromFile(AFile);
        break;
    case kOpenRTF: {
        AEditor.Clear();
        qx::formats::TQxRichEditorRTFIO rtf;
        rtf.SetRichEditor(&AEditor);
        rtf.Load(AFile);
        break;
    }
    case kOpenHTML: {
        qx::formats::TQxRichEditorHTMLIO html;
        html.SetRichEditor(&AEditor);
        html.Load(AFile);
        break;
    }
    case kOpenText:
        AEditor.LoadFromTextFile(AFile);
        break;
    case kOpenAdoptedRTF: {
        TQxRichEditor scratch;
        qx::formats::TQxRichEditorRTFIO rtf;
        rtf.SetRichEditor(&scratch);
        rtf.Load(AFile);
        AEditor.TakeDocument(scratch);
        break;
    }
    }
}

void openArguments(benchmark::internal::Benchmark *ABenchmark)
{
    ABenchmark->ArgNames({"open", "pages"});
    for (int open = kOpenNative; open <= kOpenAdoptedRTF; ++open)
        for (int pages : {200, 1000, 5000})
            ABenchmark->Args({open, pages});
}

// A document of some pages in a file of one format, and the control to open
// it in.
struct TPagesFile {
    explicit TPagesFile(benchmark::State &AState)
        : Open(TOpen(AState.range(0))), File(writePages(Folder, Open, int(AState.range(1)))), Editor(newEditor()),
          Canvas(Editor->viewport()->size(), QImage::Format_ARGB32_Premultiplied)
    {
        AState.SetLabel(openName(Open));
    }

    const TOpen Open;
    QTemporaryDir Folder;
    const QString File;
    std::unique_ptr<TQxRichEditor> Editor;
    QImage Canvas;
};

// The file opened into the control and the view painted.
void BM_OpenPages(benchmark::State &AState)
{
    TPagesFile pages(AState);
    for (auto _ : AState) {
        TCounted counted;
        openPages(*pages.Editor, pages.File, pages.Open);
        paint(*pages.Editor, pages.Canvas);
    }
    AState.counters["elements"] = pages.Editor->ElementCount();
}
BENCHMARK(BM_OpenPages)->Apply(openArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

// After the file is opened and shown (untimed), one character typed where
// the open left the caret, then the view painted.
void BM_FirstKeyAfterOpen(benchmark::State &AState)
{
    TPagesFile pages(AState);
    for (auto _ : AState) {
        AState.PauseTiming();
        openPages(*pages.Editor, pages.File, pages.Open);
        paint(*pages.Editor, pages.Canvas);
        AState.ResumeTiming();
        TCounted counted;
        press(*pages.Editor, Qt::Key_X, QStringLiteral("x"));
        paint(*pages.Editor, pages.Canvas);
    }
    AState.counters["elements"] = pages.Editor->ElementCount();
}
// Each round opens the file anew, untimed: a few rounds.
BENCHMARK(BM_FirstKeyAfterOpen)->Apply(openArguments)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- undo memory ---------------------------------------------------------------------------

double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1 << 20);
}

void BM_UndoMemoryOfTypingRuns(benchmark::State &AState)
{
    double document = 0;
    double runs = 0;
    for (auto _ : AState) {
        const double before = heapMegabytes();
        std::unique_ptr<TQxRichEditor> editor = newEditor();
        buildPages(*editor, 200);
        QImage canvas(editor->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        paint(*editor, canvas);
        const double built = heapMegabytes();
        // Each run: the caret moved somewhere else, then a word typed.
        for (int run = 0; run < 50; ++run) {
            const int count = editor->ElementCount();
            int index = int((qint64(run) * 7919) % count);
            while (!ElementIs<TTextElement>(editor->GetElement(index)))
                index = (index + 1) % count;
            editor->Caret()->Element = editor->GetElement(index);
            editor->Caret()->SetCharIndex(0);
            press(*editor, Qt::Key_Right);
            for (const QChar c : QStringLiteral("word "))
                press(*editor, c.toUpper().unicode(), QString(c));
            paint(*editor, canvas);
        }
        document = built - before;
        runs = heapMegabytes() - built;
        AState.counters["undo_steps"] = editor->UndoRedoCount();
    }
    AState.counters["document_MB"] = document;
    AState.counters["after_50_runs_MB"] = runs;
}
BENCHMARK(BM_UndoMemoryOfTypingRuns)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- reading HTML ------------------------------------------------------------------------

// The 200-page document as the HTML writer gives it (a FONT tag around each
// run), read into the control and painted.
void BM_ReadHTML(benchmark::State &AState)
{
    const int pages = int(AState.range(0));
    QString html;
    {
        std::unique_ptr<TQxRichEditor> source = newEditor();
        buildPages(*source, pages);
        html = qx::formats::ContentAsHTML(*source, QString());
    }
    std::unique_ptr<TQxRichEditor> editor = newEditor();
    QImage canvas(editor->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : AState) {
        editor->Clear();
        qx::formats::InsertAsHTML(*editor, html);
        paint(*editor, canvas);
    }
    AState.counters["elements"] = editor->ElementCount();
    AState.counters["html_KB"] = double(html.size()) / 1024;
}
BENCHMARK(BM_ReadHTML)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- documents shaped to be slow -------------------------------------------------------------

enum TShape { kParagraph, kEmptyLines, kEqualRuns };

// One paragraph of 1 MB; 80,000 empty lines after one run; 160,000 runs
// of one format, as a reader leaves them before they are joined.
void buildShape(TQxRichEditor &AEditor, TShape AShape)
{
    AEditor.Clear();
    AEditor.BeginUpdate();
    int seed = 1;
    switch (AShape) {
    case kParagraph: {
        QString text;
        while (text.size() < (1 << 20))
            text += sentence(seed, 64);
        AEditor.AddText(text.left(1 << 20), 12, QStringLiteral("Arial"), {});
        break;
    }
    case kEmptyLines:
        AEditor.AddText(QStringLiteral("Title"), 12, QStringLiteral("Arial"), {});
        for (int i = 0; i < 80000; ++i)
            AEditor.AddLineBreak();
        break;
    case kEqualRuns:
        for (int i = 0; i < 160000; ++i)
            AEditor.AddText(words()[i % words().size()] + u' ', 12, QStringLiteral("Arial"), {});
        break;
    }
    AEditor.EndUpdate();
}

const char *shapeName(TShape AShape)
{
    return AShape == kParagraph ? "1 MB paragraph" : AShape == kEmptyLines ? "80,000 empty lines" : "160,000 equal runs";
}

// The document as the file of each format holds it: written once (the
// native stream without joining the runs, as a reader would find them).
QByteArray shapeFile(TShape AShape, int AFormat)
{
    std::unique_ptr<TQxRichEditor> editor = newEditor();
    buildShape(*editor, AShape);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    switch (AFormat) {
    case 0:
        editor->SelectAll();
        editor->SaveSelectionToStream(buffer);
        break;
    case 1:
        buffer.write(qx::text::toWindows1252(qx::formats::ContentAsRTF(*editor)));
        break;
    default:
        buffer.write(qx::text::toWindows1252(editor->PlainText()));
        break;
    }
    return buffer.data();
}

// AFormat: 0 native, 1 RTF, 2 plain text.
void BM_Load(benchmark::State &AState)
{
    const auto shape = TShape(AState.range(0));
    const int format = int(AState.range(1));
    AState.SetLabel(QStringLiteral("%1, %2").arg(shapeName(shape), QStringList{"native", "RTF", "text"}[format]).toStdString());
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("shape"));
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(shapeFile(shape, format));
    }
    std::unique_ptr<TQxRichEditor> editor = newEditor();
    QImage canvas(editor->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : AState) {
        switch (format) {
        case 0:
            editor->LoadFromFile(file);
            break;
        case 1: {
            // Through the file component the document tab uses.
            editor->Clear();
            qx::formats::TQxRichEditorRTFIO io;
            io.SetRichEditor(editor.get());
            io.Load(file);
            break;
        }
        default:
            editor->LoadFromTextFile(file);
            break;
        }
        paint(*editor, canvas);
    }
    AState.counters["elements"] = editor->ElementCount();
}
BENCHMARK(BM_Load)
    ->ArgsProduct({{kParagraph, kEmptyLines, kEqualRuns}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Save(benchmark::State &AState)
{
    const auto shape = TShape(AState.range(0));
    const int format = int(AState.range(1));
    AState.SetLabel(QStringLiteral("%1, %2").arg(shapeName(shape), QStringList{"native", "RTF", "text"}[format]).toStdString());
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("shape"));
    std::unique_ptr<TQxRichEditor> editor = newEditor();
    for (auto _ : AState) {
        // Every save meets the document as built: a save joins equal runs.
        AState.PauseTiming();
        buildShape(*editor, shape);
        AState.ResumeTiming();
        switch (format) {
        case 0:
            editor->SaveToFile(file);
            break;
        case 1: {
            QFile out(file);
            out.open(QIODevice::WriteOnly);
            out.write(qx::text::toWindows1252(qx::formats::ContentAsRTF(*editor)));
            break;
        }
        default:
            editor->SaveToText(file);
            break;
        }
    }
}
BENCHMARK(BM_Save)
    ->ArgsProduct({{kParagraph, kEmptyLines, kEqualRuns}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Elements appended one by one outside an update bracket, as a caller
// that knows nothing of the bracket builds a document: each append updates
// the scroll range.
void BM_AppendOutsideBracket(benchmark::State &AState)
{
    const int paragraphs = int(AState.range(0));
    std::unique_ptr<TQxRichEditor> editor = newEditor();
    for (auto _ : AState) {
        AState.PauseTiming();
        editor->Clear();
        AState.ResumeTiming();
        int seed = 1;
        for (int p = 0; p < paragraphs; ++p) {
            editor->AddText(sentence(seed, 12), 12, QStringLiteral("Arial"), {});
            editor->AddLineBreak();
        }
    }
    AState.counters["elements"] = editor->ElementCount();
}
BENCHMARK(BM_AppendOutsideBracket)->Arg(827)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- edits of the whole document ----------------------------------------------------------

// Keeps what is copied, as the system clipboard would.
class TClipboardSink final : public TQxClipBoard {
public:
    void Clear() override { FData.clear(); }
    bool HasFormat(TQxClipBoardFormat AFormat) const override { return FData.contains(AFormat); }
    QByteArray GetData(TQxClipBoardFormat AFormat) const override
    {
        const auto it = FData.find(AFormat);
        return it == FData.end() ? QByteArray() : it->second;
    }
    void SetData(TQxClipBoardFormat AFormat, const QByteArray &AData) override { FData[AFormat] = AData; }
    QImage PlatformBitmap() const override { return {}; }
    qint64 Bytes() const
    {
        qint64 bytes = 0;
        for (const auto &[format, data] : FData)
            bytes += data.size();
        return bytes;
    }

private:
    std::map<TQxClipBoardFormat, QByteArray> FData;
};

enum TWholeEdit { kDeleteAll, kCopyAll, kBoldAll, kReplaceAll };

const char *wholeEditName(TWholeEdit AEdit)
{
    switch (AEdit) {
    case kDeleteAll: return "select all, Delete";
    case kCopyAll: return "select all, Copy";
    case kBoldAll: return "select all, Bold";
    case kReplaceAll: return "replace all \"the\" by \"thy\"";
    }
    return "";
}

// Each round the document is built anew and shown, then (timed) the edit
// made as the user makes it (the key, the tool bar's button, the engine's
// call) and the view painted. extra_MB is the peak growth of resident
// memory over the edit.
void BM_WholeDocumentEdit(benchmark::State &AState)
{
    const auto edit = TWholeEdit(AState.range(0));
    const int pages = int(AState.range(1));
    AState.SetLabel(wholeEditName(edit));
    // As at the program's start: a copy writes RTF and HTML too.
    static const bool registered = [] {
        qx::formats::RegisterFormatServices();
        return true;
    }();
    (void)registered;
    std::unique_ptr<TQxRichEditor> editor = newEditor();
    auto *clipboard = new TClipboardSink;
    editor->SetClipBoard(std::unique_ptr<TQxClipBoard>(clipboard));
    QImage canvas(editor->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    double extra = 0;
    qint64 matches = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        editor->Clear();
        qx::bench::BuildMixedDocument(*editor, pages);
        paint(*editor, canvas);
        if (edit == kReplaceAll)
            matches = editor->PlainText().count(QLatin1String("the"));
        else
            editor->SelectAll();
        QApplication::processEvents();
        const qint64 before = qx::bench::residentBytes();
        qx::bench::resetPeakResident();
        AState.ResumeTiming();
        {
            TCounted counted;
            switch (edit) {
            case kDeleteAll:
                press(*editor, Qt::Key_Delete);
                break;
            case kCopyAll:
                press(*editor, Qt::Key_C, QString(QChar(3)), Qt::ControlModifier);
                break;
            case kBoldAll:
                editor->SetSelectionBold(!editor->IsSelectionBold());
                break;
            case kReplaceAll:
                editor->ReplaceAll(QStringLiteral("the"), QStringLiteral("thy"), true);
                break;
            }
            paint(*editor, canvas);
        }
        AState.PauseTiming();
        extra = double(qx::bench::peakResidentBytes() - before) / (1 << 20);
        AState.ResumeTiming();
    }
    AState.counters["elements_after"] = editor->ElementCount();
    AState.counters["extra_MB"] = extra;
    if (edit == kCopyAll)
        AState.counters["copied_KB"] = double(clipboard->Bytes()) / 1024;
    if (edit == kReplaceAll)
        AState.counters["matches"] = double(matches);
}
BENCHMARK(BM_WholeDocumentEdit)
    ->ArgNames({"edit", "pages"})
    ->ArgsProduct({{kDeleteAll, kCopyAll, kBoldAll, kReplaceAll}, {200, 1000}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- the key that brings the horizontal scroll bar ------------------------------------------

// ARows lines, each a number, a tab and a few words.
void buildTabRows(TQxRichEditor &AEditor, int ARows)
{
    AEditor.BeginUpdate();
    int seed = 1;
    for (int line = 0; line < ARows; ++line) {
        AEditor.AddText(QStringLiteral("%1.").arg(line + 1), 12, QStringLiteral("Arial"), {});
        AEditor.AddTab();
        AEditor.AddText(sentence(seed, 6), 12, QStringLiteral("Arial"), {});
        AEditor.AddLineBreak();
    }
    AEditor.EndUpdate();
}

// The key handled, the events it leaves (the scroll bar shown or hidden,
// the view resized) handled, then the view painted.
void keyAndPaint(TQxRichEditor &AEditor, QImage &ACanvas, int AKey)
{
    press(AEditor, AKey);
    QApplication::processEvents();
    if (ACanvas.size() != AEditor.viewport()->size())
        ACanvas = QImage(AEditor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    paint(AEditor, ACanvas);
}

// ARows lines with tabs in the control, the caret after the tab of the
// line in the middle.
void tabRowsWithCaret(TQxRichEditor &AEditor, int ARows)
{
    AEditor.SetWantTab(true);
    buildTabRows(AEditor, ARows);
    int index = AEditor.ElementCount() / 2;
    while (index < AEditor.ElementCount() && !ElementIs<TLineBreakElement>(AEditor.GetElement(index)))
        ++index;
    AEditor.Caret()->Element = AEditor.GetElement(index + 2);
    AEditor.Caret()->SetCharIndex(1);
    AEditor.CaretToSelection();
    AEditor.ScrollToCaret();
}

// The control showing ARows lines with the caret after the middle line's
// tab, and Tabs typed there until the next one makes the line wider than
// the view; answers how many Tabs bring the bar.
int untilTheBarComes(TQxRichEditor &AEditor, QImage &ACanvas, int ARows)
{
    // Counted on a shorter document of lines alike (the view as narrow, the
    // vertical bar shown), then all but the last typed here.
    int tabs = 0;
    {
        std::unique_ptr<TQxRichEditor> probe = newEditor();
        tabRowsWithCaret(*probe, 200);
        QImage canvas(probe->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        paint(*probe, canvas);
        while (!probe->IsHScrollBarVisible() && tabs < 100) {
            keyAndPaint(*probe, canvas, Qt::Key_Tab);
            ++tabs;
        }
    }
    tabRowsWithCaret(AEditor, ARows);
    paint(AEditor, ACanvas);
    for (int k = 0; k + 1 < tabs; ++k)
        keyAndPaint(AEditor, ACanvas, Qt::Key_Tab);
    return tabs;
}

enum TBarKey { kFirstBar, kWiderPastTheView, kBarGoes };

const char *barKeyName(TBarKey AKey)
{
    switch (AKey) {
    case kFirstBar: return "the first Tab that brings the bar";
    case kWiderPastTheView: return "a Tab that widens the line past the view";
    case kBarGoes: return "the Backspace that takes the bar away";
    }
    return "";
}

// The first Tab that brings the bar (each round in a control of its own,
// which has measured no width but the view's); a Tab that widens the line
// further once the bar is there; the Backspace that takes it away again.
void BM_KeyTogglesHorizontalScrollBar(benchmark::State &AState)
{
    const auto key = TBarKey(AState.range(0));
    const int rows = int(AState.range(1));
    AState.SetLabel(barKeyName(key));
    std::unique_ptr<TQxRichEditor> editor;
    QImage canvas;
    int tabs = 0;
    bool toggled = true;
    const auto fresh = [&] {
        editor = newEditor();
        canvas = QImage(editor->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        tabs = untilTheBarComes(*editor, canvas, rows);
    };
    if (key != kFirstBar) {
        fresh();
        keyAndPaint(*editor, canvas, Qt::Key_Tab);
        if (!editor->IsHScrollBarVisible()) {
            AState.SkipWithError("no scroll bar");
            return;
        }
    }
    for (auto _ : AState) {
        if (key == kFirstBar) {
            AState.PauseTiming();
            fresh();
            AState.ResumeTiming();
        }
        const bool visible = editor->IsHScrollBarVisible();
        {
            TCounted counted;
            keyAndPaint(*editor, canvas, key == kBarGoes ? Qt::Key_Backspace : Qt::Key_Tab);
        }
        AState.PauseTiming();
        toggled = toggled && (key == kWiderPastTheView || editor->IsHScrollBarVisible() != visible);
        if (key != kFirstBar)
            keyAndPaint(*editor, canvas, key == kBarGoes ? Qt::Key_Tab : Qt::Key_Backspace);
        AState.ResumeTiming();
    }
    if (!toggled)
        AState.SkipWithError("the key did not change the scroll bar");
    AState.counters["tabs"] = tabs;
    AState.counters["elements"] = editor->ElementCount();
}
BENCHMARK(BM_KeyTogglesHorizontalScrollBar)
    ->ArgNames({"key", "rows"})
    ->ArgsProduct({{kFirstBar, kWiderPastTheView, kBarGoes}, {2000, 20000, 60000}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it up: long edits meet what its memory
    // settings make of them.
    qx::PrepareHeapForDocuments();
    return qx::bench::runWithWidgets(argc, argv);
}
