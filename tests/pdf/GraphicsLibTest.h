/*
 * The constructor starts a stream on the output writer, hands that writer to a fresh library, sets
 * the page and the fixed-width font, then hooks every writer callback so each appends a
 * Notification to one shared list. The image and gradient hooks also hand back the configured
 * reference names. Tests draw through lib, read the content stream with Lines or TakeLines, which
 * split it at CRLF, and read and empty the recorded notifications with TakeNotes. RectNear and the
 * stream operators let gtest compare rectangles to a tolerance and print them on failure, and
 * Split builds expected operator lists.
 */
#pragma once
// A graphics library drawing into a bare output writer on a 792-point page,
// with the writer's notifications recorded and a font whose every printable
// ASCII character is half an em wide (glyph id = code), so that content
// streams can be pinned byte for byte without a document writer.
#include "pdf/graphics/GeneralPDFGraphicsLib.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace qx::pdf::test {

// One recorded writer callback: Kind names the callback, Text holds its string or a formatted
// summary, Rect its rectangle; fields a callback does not supply stay default, so the defaulted
// equality compares whole records.
struct Notification {
    QString Kind;
    QString Text;
    TRectF Rect;
    friend bool operator==(const Notification &, const Notification &) = default;
};

// Lets gtest print rectangles in failure messages as (Left, Top, Right, Bottom).
inline std::ostream &operator<<(std::ostream &AOut, const TRectF &ARect)
{
    return AOut << '(' << ARect.Left << ", " << ARect.Top << ", " << ARect.Right << ", " << ARect.Bottom << ')';
}

// Used by gtest to print notification vectors when an EXPECT_EQ on them fails.
inline std::ostream &operator<<(std::ostream &AOut, const Notification &ANotification)
{
    return AOut << ANotification.Kind.toStdString() << ' ' << ANotification.Text.toStdString() << ' '
                << ANotification.Rect;
}

struct GraphicsLibFixture {
    TQxPDFGraphicsLibOutputWriter out;
    std::shared_ptr<TQxGeneralPDFGraphicsLib> lib = TQxPDFGraphicsLibBase::New<TQxGeneralPDFGraphicsLib>();
    // Filled in callback order by the hooks the constructor installs; TakeNotes empties it.
    std::vector<Notification> notes;
    // What the writer answers to image and gradient requests.
    QString bitmapReference = QStringLiteral("/IM0");
    QString shadingReference = QStringLiteral("/PT0");
    // Each image passed to the bitmap callback, kept so a test can inspect what the library handed
    // over.
    std::vector<QImage> bitmaps;

    // The defaults give a 612 by 792 page and 12-point text; at half an em each character is 6
    // points wide, so "Hello" is 30 wide.
    explicit GraphicsLibFixture(float APageHeight = 792, float AFontSize = 12)
    {
        out.StartNewStream();
        lib->SetOutput(&out);
        lib->SetPageWidth(612);
        lib->SetPageHeight(APageHeight);
        // 500 thousandths of an em is the half-em width.
        SetFixedWidthFont(AFontSize, 500);
        out.OnFontChanged = [this](TQxPDFGraphicsLibOutputWriter *) { notes.push_back({"font", {}, {}}); };
        out.OnNotifyText = [this](TQxPDFGraphicsLibOutputWriter *, const QString &AText) {
            notes.push_back({"text", AText, {}});
        };
        out.OnNotifyUnicode = [this](TQxPDFGraphicsLibOutputWriter *, const QString &AText) {
            notes.push_back({"unicode", AText, {}});
        };
        out.OnNotifyURL = [this](TQxPDFGraphicsLibOutputWriter *, const TRectF &ARect, const QString &AURL) {
            notes.push_back({"url", AURL, ARect});
        };
        out.OnNotifyBitmap = [this](TQxPDFGraphicsLibOutputWriter *, const QImage &AImage,
                                    TQxPDFGraphicsLibImageType AType, float AQuality, TAlphaColor ABackground,
                                    QString &AReference) {
            bitmaps.push_back(AImage);
            // Type and quality as numbers, then the background as 8 lowercase hex digits, so
            // opaque white reads ffffffff.
            notes.push_back({"bitmap",
                             QStringLiteral("%1 %2 %3").arg(int(AType)).arg(AQuality).arg(ABackground, 8, 16,
                                                                                           QChar(u'0')),
                             {}});
            // Answers the request through the out parameter with the name the test configured.
            AReference = bitmapReference;
        };
        out.OnNotifyShading = [this](TQxPDFGraphicsLibOutputWriter *, TAlphaColor AFrom, TAlphaColor ATo,
                                     TQxGraphicsFillOrientation AOrientation, QString &AReference) {
            // Both colours as 8 hex digits each, then the orientation as a number.
            notes.push_back({"shading",
                             QStringLiteral("%1 %2 %3").arg(AFrom, 8, 16, QChar(u'0')).arg(ATo, 8, 16, QChar(u'0'))
                                 .arg(int(AOrientation)),
                             {}});
            AReference = shadingReference;
        };
        out.OnNotifyShadingRect = [this](TQxPDFGraphicsLibOutputWriter *, const TRectF &ARect) {
            notes.push_back({"shadingrect", {}, ARect});
        };
    }

    // Every printable ASCII character AWidth thousandths of an em wide.
    void SetFixedWidthFont(float ASize, uint16_t AWidth)
    {
        out.FontRefName = QStringLiteral("/F1");
        out.FontSize = ASize;
        out.FontLeading = ASize;
        // Opaque black, which the content stream shows as "0 0 0 rg".
        out.FontColor = 0xFF000000;
        TQxPDFGraphicsLibFontCharArray chars;
        TQxPDFGraphicsLibFontCharWidths widths;
        // Codes 32 to 126 only; each width entry maps a code to itself as glyph id, so control
        // characters and anything above 126 have no entry in the table.
        for (uint16_t code = 32; code < 127; ++code) {
            chars.Insert(code);
            widths.push_back({AWidth, code, 0});
        }
        out.FontCharTable = std::make_shared<TQxPDFGraphicsLibFontCharTable>(std::move(chars), std::move(widths));
        out.FontCharWidthsValid = true;
    }

    // The content written so far, one entry per operator line.
    QStringList Lines() const
    {
        // The stream ends each operator line with CRLF; the final one is chopped so the split
        // leaves no empty last entry, e.g. "BT\r\nET\r\n" gives {"BT", "ET"}, and an empty stream
        // gives an empty list rather than one empty string.
        QString text = QString::fromLatin1(out.Stream()->Bytes());
        if (text.endsWith(QStringLiteral("\r\n")))
            text.chop(2);
        return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
    }

    QStringList TakeLines()
    {
        const QStringList lines = Lines();
        // Clearing lets the next drawing in the same test be checked on its own.
        out.Stream()->Clear();
        return lines;
    }

    // An empty kind takes every note; either way the whole list is cleared, so notes of the kinds
    // not taken are dropped too.
    std::vector<Notification> TakeNotes(const QString &AKind = {})
    {
        std::vector<Notification> taken;
        for (const Notification &n : notes)
            if (AKind.isEmpty() || n.Kind == AKind)
                taken.push_back(n);
        notes.clear();
        return taken;
    }
};

// Rectangles computed in single precision, compared to a thousandth.
inline ::testing::AssertionResult RectNear(const TRectF &AActual, const TRectF &AExpected)
{
    // An absolute tolerance of 1e-3, so a value such as 100 + 16.8 computed in float still matches
    // 116.8f.
    const auto near = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    if (near(AActual.Left, AExpected.Left) && near(AActual.Top, AExpected.Top) && near(AActual.Right, AExpected.Right)
        && near(AActual.Bottom, AExpected.Bottom))
        return ::testing::AssertionSuccess();
    std::ostringstream text;
    text << AActual << " is not " << AExpected;
    return ::testing::AssertionFailure() << text.str();
}

// Split("BT|ET") gives {"BT", "ET"}; an operator that itself contains '|' cannot be written this
// way.
inline QStringList Split(const char *ALines)
{
    return QString::fromLatin1(ALines).split(u'|');
}

} // namespace qx::pdf::test
