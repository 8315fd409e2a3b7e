// Copy and paste between editor controls on the system clipboard (the
// offscreen platform keeps it in the process) through the RTF and HTML
// formats alone, as with another program on the other side.
#include "richtext_formats/FormatServices.h"

#include "richtext/control/RichEditor.h"
#include "richtext/model/TextElement.h"

#include "FormatDump.h"
#include "support/QtPrinters.h"

#include <QClipboard>
#include <QImage>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace qx::richtext;
using qx::test::FormatDump;

namespace {

QClipboard &systemClipboard()
{
    return *QGuiApplication::clipboard();
}

// The program's format services (registered for the whole test program)
// for one test; the system clipboard is emptied again at its end.
struct Services {
    Services() { qx::formats::RegisterFormatServices(); }
    ~Services() { systemClipboard().clear(); }
};

// Keeps only the named formats of what the clipboard holds.
void KeepOnly(const QStringList &AFormats)
{
    const QMimeData *current = systemClipboard().mimeData();
    ASSERT_NE(current, nullptr);
    auto *kept = new QMimeData; // the clipboard takes it
    for (const QString &format : AFormats) {
        ASSERT_TRUE(current->hasFormat(format)) << format.toStdString();
        kept->setData(format, current->data(format));
    }
    systemClipboard().setMimeData(kept);
}

struct Editors {
    TQxRichEditor source;
    TQxRichEditor target;
    Editors()
    {
        source.InsertText(QStringLiteral("one two"));
        source.SelectText(4, 3);
        source.SetSelectionBold(true);
        source.SetSelectionColor(0xFFFF0000u);
        source.SelectText(0, 7);
        target.InsertText(QStringLiteral("[]"));
        target.SetCaret(1);
    }
};

} // namespace

TEST(ClipboardFormats, HTMLAloneKeepsTheFormattingAndPictures)
{
    Services services;
    Editors e;
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(0xFF204060u);
    e.source.SetCaret(cpEndDoc);
    e.source.InsertImage(picture, 0, 0);
    e.source.SelectAll();
    e.source.CopyToClipboard();
    const QString html = QString::fromUtf8(systemClipboard().mimeData()->data("text/html"));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html><HTML><HEAD>")) << html.toStdString();
    // Pictures travel inline; a copy writes no picture files.
    EXPECT_TRUE(html.contains("<IMG src=\"data:image/png;base64,")) << html.toStdString();
    EXPECT_EQ(e.source.HTMLImages(), igFile);

    KeepOnly({"text/html"});
    e.target.PasteFromClipboard();
    EXPECT_EQ(e.target.ContentAsPlainText(), "[one two]");
    EXPECT_EQ(FormatDump(e.target, false), R"(T"[" T"one " T"two"{B #FF0000} PIC4x3 T"]")");
}

TEST(ClipboardFormats, AFragmentFromAnotherProgramGoesInAtTheCaret)
{
    Services services;
    Editors e;
    auto *data = new QMimeData; // the clipboard takes it
    data->setData("text/html", "<meta charset='utf-8'><b>x</b> &amp; <i>y</i>");
    systemClipboard().setMimeData(data);
    e.target.PasteFromClipboard();
    // The blank owed before "y" is typed in the format of "y".
    EXPECT_EQ(FormatDump(e.target, false), R"(T"[" T"x"{B} T" &" T" y"{I} T"]")");
}

TEST(ClipboardFormats, RTFAloneKeepsTheFormatting)
{
    Services services;
    Editors e;
    e.source.CopyToClipboard();
    EXPECT_TRUE(systemClipboard().mimeData()->data("text/rtf").startsWith("{\\rtf1"));
    KeepOnly({"text/rtf"});
    e.target.PasteFromClipboard();
    // The RTF of a selection ends its paragraph, and names the white of runs
    // without a background of their own.
    EXPECT_EQ(e.target.ContentAsPlainText(), "[one two\r\n]");
    EXPECT_EQ(FormatDump(e.target, false), R"(T"[" T"one "{bg#FFFFFF} T"two"{B #FF0000 bg#FFFFFF} LB T"]")");
}

TEST(ClipboardFormats, APasteThroughAReaderIsOneUndoStep)
{
    for (const char *format : {"text/rtf", "text/html"}) {
        for (const bool selection : {false, true}) {
            SCOPED_TRACE(std::string(format) + (selection ? " over a selection" : " at the caret"));
            Services services;
            Editors e;
            e.source.CopyToClipboard();
            KeepOnly({format});
            e.target.InsertChar(QStringLiteral("c"));
            if (selection)
                e.target.SelectText(1, 1);
            e.target.SetModified(false);
            const QString before = e.target.ContentAsPlainText();
            int changes = 0;
            e.target.OnChange = [&](TQxRichEditorBase *) { ++changes; };

            e.target.PasteFromClipboard();
            EXPECT_TRUE(e.target.ContentAsPlainText().contains("one two"));
            EXPECT_TRUE(e.target.Modified());
            EXPECT_GT(changes, 0);
            e.target.Undo();
            EXPECT_EQ(e.target.ContentAsPlainText(), before);
        }
    }
}

// Pasted RTF leaves a picture whose data cannot be read out and says so, as
// a paste of the picture itself would.
TEST(ClipboardFormats, DamagedPicturesOfPastedRTFAreNamed)
{
    Services services;
    TQxRichEditor target;
    QStringList shown;
    target.SetErrorDisplay([&](QWidget *, const QString &AMessage) { shown << AMessage; });
    auto *data = new QMimeData; // the clipboard takes it
    data->setData(QStringLiteral("text/rtf"), "{\\rtf1 x{\\pict\\pngblip 89504e470d0a1a0a0000}y}");
    systemClipboard().setMimeData(data);
    target.PasteFromClipboard();
    EXPECT_EQ(target.ContentAsPlainText(), "xy");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith("1 picture was left out because it cannot be read")) << shown.front().toStdString();
}
