#pragma once
// Builds an RTF document piece by piece. Callers feed words and text in
// document order; the font, colour and list tables grow as things are used
// and are written whole into every GetText, so one engine can serve every
// export of its editor.
#include "richtext_formats/RTFEngineTables.h"

#include "richtext/engine/RTFEngineInterface.h"

#include <QImage>
#include <QIODevice>
#include <optional>

namespace qx::formats {

enum class TTextAlign { Center, Leading, Trailing };

class TRTFEngine : public IRichEditorRTFEngine {
public:
    TRTFEngine() = default;

    // Empties the body; tables and every remembered value stay.
    void Clear() { FText.clear(); }
    // Clear for a new export: its lists are made anew, so the list table is
    // emptied and no list an earlier export left open (a selection ending
    // inside one, a cancelled walk) goes on. Fonts and colours stay.
    void StartExport()
    {
        Clear();
        FRTFHeader.ListTable().Clear();
        FStartBullet = false;
        FList = FOtherList = FItemList = 0;
    }

    void AddText(const QString &T) { WriteBodyItem(T, kText); }
    void AddNewLine();
    void AddLine();
    void AddParagraph(int LeftInd, int RightInd);
    void AddTab() { WriteBodyItem(QStringLiteral("\\tab"), kWord); }
    void AddPageBreak() { WriteBodyItem(QStringLiteral("\\par\\page "), kWord); }
    void AddBold(bool Value);
    void AddItalic(bool Value);
    void AddUnderLine(bool Value);
    void AddStrikeOut(bool Value);
    // Value is in half-points.
    void AddFontSize(int Value);
    void AddFont(const TFont &AFont) { AddFontName(AFont.Family); }
    void AddFontName(const QString &FontName);
    void AddForeColor(TAlphaColor Clr);
    void AddHighLightColor(TAlphaColor Clr);
    void AddBackGroundColor(TAlphaColor Clr);
    void AddIndent(int Indent);
    void AddHAlignment(TAlignment Align);
    void AddHAlignment(TTextAlign Align);
    void AddSubScript() { WriteBodyItem(QStringLiteral("\\sub\\dn4"), kWord); }
    void AddSuperScript() { WriteBodyItem(QStringLiteral("\\super\\up4"), kWord); }
    void AddNormalScript() { WriteBodyItem(QStringLiteral("\\up0\\nosupersub"), kWord); }
    void AddHyperLink(const QString &Link, const QString &Text, const TFont &AFont,
                      TAlphaColor URLColor = 0xFF0000FFu);
    // Appends a PNG picture group (each side cut to 500 pixels) and returns it.
    QString AddBitmap(const QImage &ABmp, TAlphaColor Bkg);

    // A small HTML dialect (B, I, U, S, BR, UL/LI, A HREF, FONT FACE/COLOR/
    // SIZE, Z for hidden text) as calls of the Add operations above.
    void AddHTML(const QString &S2);
    // Merges a ready RTF fragment (a whole document's header is cut off):
    // its fonts and colours are renumbered into this engine's tables, a
    // fixed set of formatting words passes, and every other word is dropped.
    void AddRTF(const QString &S2);

    // Opens a list with its first item. With AText the item's marker is that
    // text (a letter, or a marker of the document's own such as "iv."),
    // written in the font of the text around it, in place of the number or
    // the list's symbol.
    void StartBullet(bool Number, const QString &FontName, int CharNo, TAlphaColor Color,
                     const QString &AText = QString());
    // The next item of the open list, its marker as for StartBullet. An item
    // of the other kind than its list (a symbol in a numbered list, or a
    // number in a symbol list) goes in a list of that kind beside it, so that
    // no marker is a number's placeholder and the list's numbering goes on
    // after it.
    void NextBullet(bool Number, int Index, const QString &AText = QString());
    void EndBullet();

    void StartTable(TAlignment Align, bool WithBorders);
    void AddColumn(int ColWidth);
    void StartRow();
    void NextCell();
    void AddCellColor(TAlphaColor Clr);
    void EndRow();
    void AddRow();
    void EndTable();
    // Starts the open table's definition again with its alignment and
    // borders, so that its columns can be given anew; nothing without one.
    void ReDefColWidth();

    QString GetText() const;
    void GetBuffer(QString &Buffer, QString &FontTable, QString &ColorTable) const;
    // GetText and CR LF in the ANSI code page, written atomically and
    // synced; raises qx::Error ("Cannot Create " + FileName, then the
    // reason) when that fails, leaving an existing file as it was.
    void SaveToFile(const QString &FileName) const;
    // GetText at the device's position, one byte per code unit; no line end.
    void SaveToStream(QIODevice *st) const;

    static int PixelsToTwips(int pixels);
    static int TwipsToPixels(int twips);

    TRTFHeader &Header() { return FRTFHeader; }
    const TRTFHeader &Header() const { return FRTFHeader; }
    bool Bold() const { return FBold; }
    bool Italic() const { return FItalic; }
    bool UnderLine() const { return FUnderLine; }
    bool StrikeOut() const { return FStrikeOut; }
    int FontSize() const { return FFontSize; }
    TAlphaColor ForeColor() const { return FForeColor; }
    TAlphaColor HighLightColor() const { return FHighLightColor; }
    TAlphaColor BackColor() const { return FBackColor; }
    TTextAlign HAlignment() const { return FHAlignment; }
    bool BulletStarted() const { return FStartBullet; }

private:
    enum Kind {
        kWord = 0,
        kLineEnd = 1,
        kAlign = 2,
        kTable = 5,
        kColumn = 6,
        kRowStart = 7,
        kCellEnd = 8,
        kListEnd = 11,
        kText = 100
    };
    struct TColumn {
        std::optional<TAlphaColor> Color;
        int RightEdge = 0;
    };

    void WriteBodyItem(const QString &S, int AKind);
    // Fields and pictures go straight into the body: no delimiter, no "\pard",
    // and the line-end state stays as it was. They end in a group, so text
    // after them needs no delimiter.
    void AppendDirect(const QString &S)
    {
        FText += S;
        FIsPreviouseKW = false;
    }
    // The marker group of a list item.
    QString MarkerGroup(bool Number, int Index, const QString &AText, const QString &ASymbol) const;
    QString TableAlignWord() const;
    QString BorderWords() const;

    TRTFHeader FRTFHeader;
    bool FNewLine = true;
    bool FIsPreviouseKW = true;
    QString FText;
    bool FStartTable = false;
    int FTableWidth = 0;
    bool FStartRow = false;
    bool FBold = false;
    bool FItalic = false;
    bool FUnderLine = false;
    TTextAlign FHAlignment = TTextAlign::Leading;
    int FFontSize = 12;
    TAlphaColor FForeColor = claBlack;
    bool FStrikeOut = false;
    bool FStartBullet = false;
    QString FBulletChar;
    QString FBulletFont;
    // The open list's number in the list table, that of the list beside it
    // for items of the other kind (0 until one is needed), and the list the
    // last item was written in.
    int FList = 0;
    int FOtherList = 0;
    int FItemList = 0;
    TAlignment FTableAlignment = taLeftJustify;
    int FCurrentCol = -1;
    int FTotalCol = 0;
    std::vector<TColumn> FColColorList;
    TAlphaColor FHighLightColor = 0;
    bool FWithBorders = false;
    TAlphaColor FBackColor = claWhite;
};

} // namespace qx::formats
