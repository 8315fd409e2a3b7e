// Keystrokes in the mixed document, offscreen:
//
// - BM_KeystrokeAtStart: one character typed at the start of the
//   200-page document in the editor control at 800 x 600, then the visible
//   area laid out and painted. Goal: under 16 ms.
// - BM_KeyInWindow: a key in the document tab of the program's main
//   window, spelling as you type on (the English word list loaded), against
//   the same key in the editor control alone at the size it has in the
//   window: the key delivered as the platform delivers it, then the events
//   it leaves (the repaint, the tool bars) handled as the event loop handles
//   them. The window at the size the program starts at and filling a
//   screen of 1920 x 1080. Goal: the window within 2 ms of the editor
//   alone at 200 and 1,000 pages. The keys: a character typed in a word, a
//   blank after a word (the word judged by the spell checker), a blank
//   after a misspelt word and a character typed into a word marked
//   misspelt (both judged with the checker's suggestions); each is taken
//   back (untimed) after it, so that every round meets the same document.
// - BM_FirstKeysAfterOpen: the first keys typed after a native file of the
//   mixed document is opened, in the window (opened through the document
//   tab) and in the editor alone (opened as the tab opens it): right after
//   the open, with what the open left the event loop to do, and once the
//   window has settled (settled:1). Goal: the window within 2 ms of the
//   editor alone.
//
// bench-link: qx_app qx_richtext_control Qt6::Widgets Qt6::Test
#include "BenchDocument.h"

#include "app/DocumentReader.h"
#include "app/tabs/DocumentsTab.h"
#include "richtext/control/RichEditor.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TextElement.h"

#include "BenchCounted.h"
#include "BenchMain.h"
#include "BenchWindow.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

using qx::richtext::TQxRichEditor;

void BM_KeystrokeAtStart(benchmark::State &AState)
{
    TQxRichEditor editor;
    editor.resize(800, 600);
    qx::bench::BuildMixedDocument(editor, int(AState.range(0)));
    editor.show();
    QApplication::processEvents();
    editor.SetCaret(qx::richtext::cpBeginDoc);
    QImage canvas(editor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : AState) {
        editor.InsertChar(QChar(u'x'));
        editor.viewport()->render(&canvas);
    }
}
BENCHMARK(BM_KeystrokeAtStart)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- a key in the whole window ---------------------------------------------------------------

enum THost { kWindow, kEditorAlone };
enum TKey { kCharacter, kWordEnd, kMisspeltWordEnd, kInMisspeltWord };
// The window at the size the program starts at, and filling a screen of
// 1920 x 1080 (set after the show: the offscreen screen is 800 x 600).
enum TSize { kStartSize, kFullScreen };

const char *keyName(TKey AKey)
{
    switch (AKey) {
    case kCharacter: return "a character";
    case kWordEnd: return "a blank after a word";
    case kMisspeltWordEnd: return "a blank after a misspelt word";
    case kInMisspeltWord: return "a character in a word marked misspelt";
    }
    return "";
}

// Delivered as the platform delivers keys: the shortcut question first,
// then the press and the release.
void press(TQxRichEditor &AEditor, Qt::Key AKey, char AChar = 0)
{
    if (AChar)
        QTest::keyClick(&AEditor, AChar);
    else
        QTest::keyClick(&AEditor, AKey);
}

// The caret after the first word of the second paragraph from the middle
// of the document, with the view on it.
void placeCaret(TQxRichEditor &AEditor)
{
    using namespace qx::richtext;
    int index = AEditor.ElementCount() / 2;
    int breaks = 0;
    while (index < AEditor.ElementCount() && breaks < 2)
        if (ElementIs<TLineBreakElement>(AEditor.GetElement(index++)))
            ++breaks;
    while (index < AEditor.ElementCount() && !ElementIs<TTextElement>(AEditor.GetElement(index)))
        ++index;
    TREElement *run = AEditor.GetElement(index);
    AEditor.Caret()->Element = run;
    AEditor.Caret()->SetCharIndex(std::max<int>(0, int(run->Text.indexOf(u' '))));
    AEditor.CaretToSelection();
    AEditor.ScrollToCaret();
}

using qx::bench::TCounted;

// The main window with the document tab showing; its editor.
struct TWindow {
    explicit TWindow(TSize ASize)
        : Window(ASize == kFullScreen ? QSize(1920, 1080) : QSize(1351, 755)),
          Editor(Window.ShowTab<qx::app::TDocumentsTab>(Window.Window().Controls().TabDocuments).RichEditor1)
    {
    }

    qx::bench::TBenchWindow Window;
    TQxRichEditor *Editor;
};

void BM_KeyInWindow(benchmark::State &AState)
{
    const auto host = THost(AState.range(0));
    const auto key = TKey(AState.range(1));
    const int pages = int(AState.range(2));
    const auto size = TSize(AState.range(3));
    std::optional<TWindow> window;
    std::unique_ptr<TQxRichEditor> alone;
    TQxRichEditor *editor = nullptr;
    if (host == kWindow) {
        window.emplace(size);
        editor = window->Editor;
    } else {
        // At the size the editor has in the window.
        const QSize inWindow = TWindow(size).Editor->size();
        alone = std::make_unique<TQxRichEditor>();
        alone->resize(inWindow);
        alone->show();
        editor = alone.get();
    }
    AState.SetLabel(QStringLiteral("%1, %2, view %3 x %4")
                        .arg(host == kWindow ? "window" : "editor alone", keyName(key))
                        .arg(editor->viewport()->width())
                        .arg(editor->viewport()->height())
                        .toStdString());
    qx::bench::BuildMixedDocument(*editor, pages);
    editor->setFocus();
    QApplication::processEvents();
    placeCaret(*editor);
    if (key == kMisspeltWordEnd || key == kInMisspeltWord) {
        // A word the checker knows no suggestion for, marked when it ends.
        for (const char c : QByteArrayLiteral(" xqzvkj "))
            press(*editor, Qt::Key_unknown, c);
        press(*editor, Qt::Key_Backspace);
        if (key == kInMisspeltWord)
            press(*editor, Qt::Key_Left);
    }
    QApplication::processEvents();
    // Each key, then (untimed) the key taken back, so that every round meets
    // the same document.
    auto round = [&](bool ATimed) {
        {
            std::optional<TCounted> counted;
            if (ATimed)
                counted.emplace();
            if (key == kCharacter || key == kInMisspeltWord)
                press(*editor, Qt::Key_X, 'x');
            else
                press(*editor, Qt::Key_Space, ' ');
            QApplication::processEvents();
        }
        if (ATimed)
            AState.PauseTiming();
        press(*editor, Qt::Key_Backspace);
        QApplication::processEvents();
        if (ATimed)
            AState.ResumeTiming();
    };
    // The typing run and its undo step open in the first round.
    round(false);
    for (auto _ : AState)
        round(true);
    AState.counters["elements"] = editor->ElementCount();
}
BENCHMARK(BM_KeyInWindow)
    ->ArgNames({"host", "key", "pages", "size"})
    ->ArgsProduct({{kWindow, kEditorAlone},
                   {kCharacter, kWordEnd, kMisspeltWordEnd, kInMisspeltWord},
                   {200, 1000},
                   {kStartSize, kFullScreen}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- the first keys after an open ---------------------------------------------------------

void BM_FirstKeysAfterOpen(benchmark::State &AState)
{
    const auto host = THost(AState.range(0));
    const int pages = int(AState.range(1));
    const int keys = int(AState.range(2));
    const bool settle = AState.range(3) != 0;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("mixed.rte"));
    {
        TQxRichEditor source;
        qx::bench::BuildMixedDocument(source, pages);
        source.SaveToFile(file);
    }
    std::optional<TWindow> window;
    std::unique_ptr<TQxRichEditor> alone;
    TQxRichEditor *editor = nullptr;
    if (host == kWindow) {
        window.emplace(kStartSize);
        editor = window->Editor;
    } else {
        const QSize inWindow = TWindow(kStartSize).Editor->size();
        alone = std::make_unique<TQxRichEditor>();
        alone->resize(inWindow);
        alone->show();
        editor = alone.get();
    }
    AState.SetLabel(host == kWindow ? "window" : "editor alone");
    editor->setFocus();
    QApplication::processEvents();
    for (auto _ : AState) {
        AState.PauseTiming();
        if (host == kWindow) {
            window->Window.Window().findChild<qx::app::TDocumentsTab *>()->LoadDocument(file);
        } else {
            std::unique_ptr<qx::app::TScratchDocument> document =
                qx::app::ReadDocumentFile(*editor, file, qx::app::TDocumentKind::Native);
            qx::app::AdoptDocument(*editor, *document);
        }
        QApplication::processEvents();
        placeCaret(*editor);
        QApplication::processEvents();
        // Or, with settled, when the window has done what the open left it
        // to do (a user types a moment after the document shows).
        if (settle)
            QTest::qWait(200);
        AState.ResumeTiming();
        TCounted counted;
        for (int k = 0; k < keys; ++k) {
            press(*editor, Qt::Key_X, 'x');
            QApplication::processEvents();
        }
    }
    AState.counters["elements"] = editor->ElementCount();
}
BENCHMARK(BM_FirstKeysAfterOpen)
    ->ArgNames({"host", "pages", "keys", "settled"})
    ->ArgsProduct({{kWindow, kEditorAlone}, {200, 1000}, {1, 5}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return qx::bench::runWithWidgets(argc, argv);
}
