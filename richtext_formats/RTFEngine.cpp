/*
 * Turns a stream of formatting calls into RTF body text held in FText. Fonts, colours and lists
 * met along the way are registered in the header tables and referred to by number. Nearly every
 * call goes through WriteBodyItem, which tracks two things: whether the last item ended in a
 * control word, so that following text gets a delimiting blank, and whether a paragraph has just
 * ended, so that an alignment gets a fresh \pard. Lists run StartBullet, then NextBullet for each
 * further item, then EndBullet. Tables run StartTable, AddColumn for each column, then StartRow,
 * NextCell and EndRow for each row, then EndTable. GetText joins the header, the body and the
 * closing of the document group.
 */
#include "richtext_formats/RTFEngine.h"

#include "platform/core/Error.h"
#include "platform/core/PngEncoder.h"
#include "platform/core/SafeFile.h"
#include "platform/text/Rounding.h"
#include "platform/text/Windows1252.h"

#include <QDir>
#include <QPainter>

namespace qx::formats {

namespace {

// A single-width solid border in colour 0 on the left, top, right and bottom of a cell, written
// after the row start and after each \cellx when the table has borders.
const QString kBorderWords = QStringLiteral(
    "\\clbrdrl\\brdrw10\\brdrs\\brdrcf0\\clbrdrt\\brdrw10\\brdrs\\brdrcf0"
    "\\clbrdrr\\brdrw10\\brdrs\\brdrcf0\\clbrdrb\\brdrw10\\brdrs\\brdrcf0");

// Largest width and largest height, in pixels, of an emitted picture; each side is limited on its
// own, so the aspect ratio can change.
constexpr int kMaxPictureSide = 500;
// PNG bytes per hex line: 64 bytes become 128 hex digits followed by a CR LF.
constexpr int kHexBytesPerLine = 64;

// The link sits inside a quoted field argument: a quote would end the
// argument and a brace or backslash would let a document's URL write control
// words of its own, so the quote is percent-encoded and the rest escaped.
QString linkArgument(const QString &ALink)
{
    QString link = ALink;
    // Line breaks are dropped so the field instruction stays on one line, and RTFEscapeText never
    // turns a CR into \par inside it.
    link.remove(QLatin1Char('\r'));
    link.remove(QLatin1Char('\n'));
    link.replace(QLatin1Char('"'), QLatin1String("%22"));
    return RTFEscapeText(link);
}

// True when the last character can still belong to a control word or its parameter, as in "\b" or
// "\fs24"; "\cell " and a group ending in "}" give false.
bool endsInControlWord(const QString &AItem)
{
    return !AItem.isEmpty() && AItem.back() != u'}' && AItem.back() != u' ' && AItem.back() != u'\n';
}

} // namespace

void TRTFEngine::WriteBodyItem(const QString &S, int AKind)
{
    // Only plain text is escaped; every other kind is an RTF word handed in ready-made.
    QString item = AKind == kText ? RTFEscapeText(S) : S;
    // After a paragraph end an alignment starts with \pard, so the new paragraph resets paragraph
    // formatting instead of inheriting it.
    if (AKind == kAlign && FNewLine)
        item.prepend(QLatin1String("\\pard"));
    // Example: AddBold(true) then AddText("x") gives "\b x"; without the blank a reader would take
    // "\bx" as one unknown word.
    if (AKind == kText && FIsPreviouseKW)
        item.prepend(QLatin1Char(' '));
    FText += item;
    // Only a control word at the very end takes the next text's blank as its
    // delimiter; after a group or a blank that blank would be text.
    FIsPreviouseKW = AKind != kText && endsInControlWord(item);
    // A line end leaves FNewLine for its caller to set; any other item means the paragraph has
    // content, so a later alignment needs no \pard.
    if (AKind != kLineEnd)
        FNewLine = false;
}

void TRTFEngine::AddNewLine()
{
    WriteBodyItem(QStringLiteral("\\par"), kLineEnd);
    // Set after the write because WriteBodyItem leaves FNewLine alone for kLineEnd; the next
    // alignment word will then start with \pard.
    FNewLine = true;
}

void TRTFEngine::AddLine()
{
    WriteBodyItem(QStringLiteral("\\line"), kLineEnd);
    // \line breaks inside the paragraph, yet the next alignment is treated as at a paragraph
    // start, just as after \par.
    FNewLine = true;
}

void TRTFEngine::AddParagraph(int, int)
{
    // Written as a plain word, so unlike AddNewLine it clears FNewLine and a following alignment
    // gets no \pard.
    WriteBodyItem(QStringLiteral("\\par"), kWord);
}

void TRTFEngine::AddBold(bool Value)
{
    // The F fields record the last value written, for the getters in the header; readers act only
    // on the words themselves.
    FBold = Value;
    WriteBodyItem(Value ? QStringLiteral("\\b") : QStringLiteral("\\b0"), kWord);
}

void TRTFEngine::AddItalic(bool Value)
{
    FItalic = Value;
    WriteBodyItem(Value ? QStringLiteral("\\i") : QStringLiteral("\\i0"), kWord);
}

void TRTFEngine::AddUnderLine(bool Value)
{
    FUnderLine = Value;
    WriteBodyItem(Value ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone"), kWord);
}

void TRTFEngine::AddStrikeOut(bool Value)
{
    FStrikeOut = Value;
    WriteBodyItem(Value ? QStringLiteral("\\strike") : QStringLiteral("\\strike0"), kWord);
}

void TRTFEngine::AddFontSize(int Value)
{
    FFontSize = Value;
    // Value goes out unchanged: 24 gives \fs24.
    WriteBodyItem(QLatin1String("\\fs") + QString::number(Value), kWord);
}

void TRTFEngine::AddFontName(const QString &FontName)
{
    // The face is added to the font table when new, and the body gets its code, for example \f2
    // for the third face.
    WriteBodyItem(FRTFHeader.FontTable().AddFont(FontName), kWord);
}

void TRTFEngine::AddForeColor(TAlphaColor Clr)
{
    FForeColor = Clr;
    // The colour's table number, for example \cf3 for the fourth colour; the table ignores alpha.
    WriteBodyItem(QLatin1String("\\cf") + QString::number(FRTFHeader.ColorTable().AddColor(Clr)), kWord);
}

void TRTFEngine::AddHighLightColor(TAlphaColor Clr)
{
    FHighLightColor = Clr;
    // A colour of exactly 0 writes \highlight0, RTF's no-highlight value, and adds nothing to the
    // colour table.
    const int number = Clr == 0 ? 0 : FRTFHeader.ColorTable().AddColor(Clr);
    WriteBodyItem(QLatin1String("\\highlight") + QString::number(number), kWord);
}

void TRTFEngine::AddBackGroundColor(TAlphaColor Clr)
{
    FBackColor = Clr;
    WriteBodyItem(QLatin1String("\\chshdng0\\chcbpat") + QString::number(FRTFHeader.ColorTable().AddColor(Clr)),
                  kWord);
}

void TRTFEngine::AddIndent(int Indent)
{
    // Indent is in pixels and is converted to twips: 48 px gives \li720.
    WriteBodyItem(QLatin1String("\\li") + QString::number(PixelsToTwips(Indent)), kWord);
}

void TRTFEngine::AddHAlignment(TAlignment Align)
{
    // Maps the older alignment enum onto TTextAlign; any other value writes nothing.
    switch (Align) {
    case taLeftJustify: AddHAlignment(TTextAlign::Leading); break;
    case taRightJustify: AddHAlignment(TTextAlign::Trailing); break;
    case taCenter: AddHAlignment(TTextAlign::Center); break;
    }
}

void TRTFEngine::AddHAlignment(TTextAlign Align)
{
    // Alignment words are kAlign, so at a paragraph start they carry \pard (see WriteBodyItem).
    FHAlignment = Align;
    switch (Align) {
    case TTextAlign::Center: WriteBodyItem(QStringLiteral("\\qc"), kAlign); break;
    case TTextAlign::Leading: WriteBodyItem(QStringLiteral("\\ql"), kAlign); break;
    case TTextAlign::Trailing: WriteBodyItem(QStringLiteral("\\qr"), kAlign); break;
    }
}

void TRTFEngine::AddHyperLink(const QString &Link, const QString &Text, const TFont &AFont, TAlphaColor URLColor)
{
    // AddFont puts the family in the table before IndexOf looks it up with the same
    // case-insensitive match, so f is never -1.
    FRTFHeader.FontTable().AddFont(AFont);
    const QString f = QString::number(FRTFHeader.FontTable().IndexOf(AFont.Family));
    // Point size to half-points: 10.5 pt gives 21.
    const QString s = QString::number(text::roundToInt(double(AFont.Size) * 2));
    const QString c = QString::number(FRTFHeader.ColorTable().AddColor(URLColor));
    // A field whose instruction is HYPERLINK with the quoted URL and whose result shows Text
    // underlined in the URL colour. It is a closed group, so AppendDirect adds it without a
    // delimiter and without touching FNewLine.
    AppendDirect(QLatin1String("{\\field{\\*\\fldinst {\\rtlch \\af") + f + QLatin1String("\\afs") + s
                 + QLatin1String("\\ltrch \\f") + f + QLatin1String("\\fs") + s + QLatin1String("  HYPERLINK \"")
                 + linkArgument(Link) + QLatin1String("\" }}{\\fldrslt {\\rtlch \\af") + f + QLatin1String("\\afs")
                 + s + QLatin1String(" \\ltrch \\f") + f + QLatin1String("\\fs") + s + QLatin1String("\\ul\\cf") + c
                 + QLatin1Char(' ') + RTFEscapeText(Text) + QLatin1String("}}}"));
}

QString TRTFEngine::AddBitmap(const QImage &ABmp, TAlphaColor Bkg)
{
    // A null or empty image gives an empty string and appends nothing.
    if (ABmp.isNull() || ABmp.width() <= 0 || ABmp.height() <= 0)
        return {};
    // drawImage scales the whole source into this rect, so an 800×300 image becomes 500×300,
    // squeezed rather than cropped.
    QImage work(std::min(ABmp.width(), kMaxPictureSide), std::min(ABmp.height(), kMaxPictureSide),
                QImage::Format_ARGB32);
    // Filling with Bkg first makes transparent pixels come out over that colour once painted.
    work.fill(QColor::fromRgba(Bkg));
    {
        // The painter lives in its own block so that painting is finished before the image is
        // encoded.
        QPainter painter(&work);
        painter.drawImage(work.rect(), ABmp);
    }
    const QByteArray png = qx::EncodePng(work);

    QString s = QLatin1String("{\\sb0\\li0\\sl0\\slmult0 {\\pict\\pngblip\\picw")
        + QString::number(text::roundToInt(work.width() * 25.3)) + QLatin1String("\\pich")
        + QString::number(text::roundToInt(work.height() * 25.3)) + QLatin1String("\r\n");
    // The PNG bytes go out as upper-case hex, kHexBytesPerLine bytes to a line; the last line may
    // be shorter.
    for (qsizetype at = 0; at < png.size(); at += kHexBytesPerLine)
        s += QString::fromLatin1(png.mid(at, kHexBytesPerLine).toHex().toUpper()) + QLatin1String("\r\n");
    s += QLatin1String("030000000000}}\r\n");
    AppendDirect(s);
    // The returned group is the same text that was appended to the body.
    return s;
}

void TRTFEngine::StartBullet(bool Number, const QString &FontName, int CharNo, TAlphaColor Color,
                             const QString &AText)
{
    // An open list, or an empty font name, makes the call do nothing, so a second StartBullet
    // never starts a list inside the open one.
    if (FStartBullet || FontName.isEmpty())
        return;
    // FBulletFont keeps the "\f" code used by symbol and number markers of every item of this
    // list.
    FBulletFont = FRTFHeader.FontTable().AddFont(FontName);
    const int k = FRTFHeader.ColorTable().AddColor(Color);
    static const char *const kSymbols[] = {"'BA", "'B7", "'AD", "'7E", "'2A"};
    // A CharNo outside 0..4 leaves FBulletChar as an earlier list left it.
    if (CharNo >= 0 && CharNo < 5)
        FBulletChar = QLatin1String(kSymbols[CharNo]);
    if (Number)
        FBulletChar = QStringLiteral("'00");
    // A list kind without a symbol of its own (character, custom, none) keeps
    // the last list's symbol; with no symbol list before it that would be an
    // empty code (a level text of "\;") or the number code on a symbol
    // marker, so it falls back to the plain bullet.
    if (!Number && (FBulletChar.isEmpty() || FBulletChar == QLatin1String("'00")))
        FBulletChar = QStringLiteral("'B7");
    // Example: the first list of an export gets number 1 and is written as \ls1; FItemList starts
    // equal, so the first NextBullet writes no \ls.
    FList = FItemList = FRTFHeader.ListTable().AddList(FBulletChar);
    FOtherList = 0;
    WriteBodyItem(QStringLiteral("\\ls%1\\ilvl0\\cf%2").arg(FList).arg(k), kWord);
    WriteBodyItem(MarkerGroup(Number, 0, AText, FBulletChar), kWord);
    FStartBullet = true;
}

void TRTFEngine::NextBullet(bool Number, int Index, const QString &AText)
{
    if (!FStartBullet)
        return;
    // Whether the open list is numbered is read back from its symbol code, where '00 marks
    // numbers.
    const bool numberedList = FBulletChar == QLatin1String("'00");
    int list = FList;
    QString symbol = FBulletChar;
    // Only items without marker text of their own move lists. Example: in numbered list 1, the
    // first symbol item creates list 2 and stores it in FOtherList, later symbol items reuse it,
    // and the next numbered item switches back with \ls1.
    if (AText.isEmpty() && Number != numberedList) {
        if (FOtherList == 0)
            FOtherList = FRTFHeader.ListTable().AddList(numberedList ? QStringLiteral("'B7") : QStringLiteral("'00"));
        list = FOtherList;
        if (numberedList)
            symbol = QStringLiteral("'B7");
    }
    // A backslash and a line end: the paragraph mark before every further
    // item. The list a paragraph is in holds until another is named.
    QString item = QStringLiteral("\\\r\n");
    // \ls is written only when the list differs from the last item's.
    if (list != FItemList) {
        item += QStringLiteral("\\ls%1").arg(list);
        FItemList = list;
    }
    WriteBodyItem(item + MarkerGroup(Number, Index, AText, symbol), kWord);
}

QString TRTFEngine::MarkerGroup(bool Number, int Index, const QString &AText, const QString &ASymbol) const
{
    // Marker text of the caller's own is escaped and gets no \f code, so it keeps the surrounding
    // font.
    if (!AText.isEmpty())
        return QLatin1String("{\\listtext ") + RTFEscapeText(AText) + QLatin1String("\\tab}");
    if (Number)
        return QLatin1String("{\\listtext") + FBulletFont + QLatin1Char(' ') + QString::number(qint64(Index) + 1)
            + QLatin1String(".\\tab}");
    // Symbol markers write the code after a backslash as an escaped byte, for example "\'B7".
    return QLatin1String("{\\listtext") + FBulletFont + QLatin1String(" \\") + ASymbol + QLatin1String("\\tab}");
}

void TRTFEngine::EndBullet()
{
    if (!FStartBullet)
        return;
    // Ends the last item's paragraph and resets paragraph formatting so that text after the list
    // is not laid out as an item.
    WriteBodyItem(QStringLiteral("\\par\\pard\\ltrpar"), kListEnd);
    FStartBullet = false;
}

QString TRTFEngine::TableAlignWord() const
{
    switch (FTableAlignment) {
    case taRightJustify: return QStringLiteral("\\trqr");
    case taCenter: return QStringLiteral("\\trqc");
    case taLeftJustify: break;
    }
    // Any alignment other than right or centre comes out as left.
    return QStringLiteral("\\trql");
}

QString TRTFEngine::BorderWords() const
{
    return FWithBorders ? kBorderWords : QString();
}

void TRTFEngine::StartTable(TAlignment Align, bool WithBorders)
{
    // Starting a table discards earlier column widths and colours; columns must be added again.
    FStartTable = true;
    FTableWidth = 0;
    FTotalCol = 0;
    FColColorList.clear();
    FTableAlignment = Align;
    FWithBorders = WithBorders;
    WriteBodyItem(QLatin1String("\\trowd\\trgaph108\\trleft-108") + TableAlignWord()
                      + (WithBorders ? kBorderWords + QLatin1Char(' ') : QString()),
                  kTable);
}

void TRTFEngine::AddColumn(int ColWidth)
{
    ++FTotalCol;
    FTableWidth += ColWidth;
    // Columns keep their cumulative right edge: widths 1000 and 2000 give edges 1000 and 3000,
    // written as \cellx.
    FColColorList.push_back({std::nullopt, FTableWidth});
    WriteBodyItem(QLatin1String("\\cellx") + QString::number(FTableWidth)
                      + (FWithBorders ? kBorderWords + QLatin1Char(' ') : QString()),
                  kColumn);
}

void TRTFEngine::StartRow()
{
    FStartRow = true;
    FCurrentCol = 0;
    // Cell colours belong to a single row, so each StartRow clears them.
    for (TColumn &column : FColColorList)
        column.Color.reset();
    WriteBodyItem(QStringLiteral("\\pard\\intbl "), kRowStart);
}

void TRTFEngine::NextCell()
{
    ++FCurrentCol;
    WriteBodyItem(QStringLiteral("\\cell "), kCellEnd);
}

void TRTFEngine::AddCellColor(TAlphaColor Clr)
{
    // Ignored outside a row; FCurrentCol is -1 after EndRow.
    if (!FStartRow || FCurrentCol < 0)
        return;
    // A column beyond those added grows the list with entries at right edge 0, which EndRow also
    // writes out as cells.
    while (int(FColColorList.size()) <= FCurrentCol)
        FColColorList.push_back({std::nullopt, 0});
    FColColorList[size_t(FCurrentCol)].Color = Clr;
}

void TRTFEngine::EndRow()
{
    if (!FStartRow)
        return;
    QString s;
    // Cells not yet closed are closed here: with 3 columns and one NextCell, FCurrentCol is 1, so
    // two " \cell" are added.
    for (int i = FCurrentCol; i < FTotalCol; ++i)
        s += QLatin1String(" \\cell");
    // The row definition is written again at the row's end, now with this row's cell colours; each
    // colour's words must come before the \cellx of its cell.
    s += QLatin1String("\\pard \\intbl {\\rtlch \\af0 \\ltrch \\trowd \\ltrrow \\ts15\\trgaph108\\trleft-108")
        + TableAlignWord() + BorderWords();
    for (const TColumn &column : FColColorList) {
        if (column.Color) {
            const QString i = QString::number(FRTFHeader.ColorTable().AddColor(*column.Color));
            // A shading of 10000 is full coverage, so the cell shows only the pattern colour.
            s += QLatin1String("\\clcfpat") + i + QLatin1String("\\clshdng10000\\clcfpatraw") + i
                + QLatin1String("\\clshdngraw10000 ");
        }
        s += QLatin1String(" \\cellx") + QString::number(column.RightEdge) + BorderWords();
    }
    s += QLatin1String("\\row }");
    WriteBodyItem(s, kWord);
    FStartRow = false;
    // Setting -1 makes AddCellColor ignore calls until the next StartRow.
    FCurrentCol = -1;
}

void TRTFEngine::AddRow()
{
    // EndRow does nothing when no row is open, so AddRow can also open the first row.
    EndRow();
    StartRow();
}

void TRTFEngine::EndTable()
{
    if (!FStartTable)
        return;
    WriteBodyItem(QStringLiteral("\\pard\\par"), kTable);
    FStartTable = false;
}

void TRTFEngine::ReDefColWidth()
{
    // StartTable clears the width, column count and columns and writes a new row start, so every
    // column must then be added again.
    if (FStartTable)
        StartTable(FTableAlignment, FWithBorders);
}

QString TRTFEngine::GetText() const
{
    // The header opens the document group without closing it; the final "\par}" closes it, so the
    // body must leave its own groups balanced.
    return FRTFHeader.GetText() + FText + QLatin1String("\\par}");
}

void TRTFEngine::GetBuffer(QString &Buffer, QString &FontTable, QString &ColorTable) const
{
    // Body only: no header, no closing brace and no list table.
    Buffer = FText;
    FontTable = FRTFHeader.FontTable().GetText();
    ColorTable = FRTFHeader.ColorTable().GetText();
}

void TRTFEngine::SaveToFile(const QString &FileName) const
{
    // Converted to Windows-1252, the code page the header declares with \ansicpg1252.
    const QByteArray bytes = text::toWindows1252(GetText() + QLatin1String("\r\n"));
    try {
        qx::WriteFileAtomically(FileName, bytes);
    } catch (const qx::Error &e) {
        // The engine's own message, followed by the reason the file routine
        // gave after the name (disk full, permission, ...).
        const QString named = QStringLiteral("\"%1\". ").arg(QDir::toNativeSeparators(FileName));
        // The message is searched for the quoted native file name followed by ". ", and the rest
        // is kept as the reason. A message ending in "C:\a.rtf". Access denied, with the name in
        // quotes, yields "Access denied"; without the name the whole message is the reason.
        const qsizetype at = e.message().indexOf(named);
        const QString reason = at >= 0 ? e.message().mid(at + named.size()) : e.message();
        throw qx::Error(QStringLiteral("Cannot Create %1. %2").arg(FileName, reason), FileName);
    }
}

void TRTFEngine::SaveToStream(QIODevice *st) const
{
    // A null device writes nothing and raises nothing.
    if (!st)
        return;
    const QString text = GetText();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text[i].unicode() & 0xFF);
    st->write(bytes);
}

int TRTFEngine::PixelsToTwips(int pixels)
{
    // 96 pixels and 1440 twips per inch: 10 px gives 150 twips, passed through text::roundToInt.
    return text::roundToInt(pixels / 96.0 * 1440.0);
}

int TRTFEngine::TwipsToPixels(int twips)
{
    // The inverse: 150 twips give 10 px; 100 twips give 6.67 before text::roundToInt.
    return text::roundToInt(twips * 96.0 / 1440.0);
}

} // namespace qx::formats
