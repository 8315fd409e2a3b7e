// The RTF reader's third stage: scanning one piece of RTF text into
// attributes and elements.
#include "richtext_formats/RTFDocument.h"

#include "richtext_formats/RTFControlWords.h"
#include "richtext_formats/RTFPicture.h"

namespace qx::formats {

namespace {

bool isPlainText(const TQxRTFElement &AElement)
{
    return AElement.FBulletType == rbtNone && !AElement.FTab && AElement.FBitmap.isNull()
           && !AElement.IsLineBreak();
}

bool sameAttributes(const TQxRTFElement &AElement, const TQxRTFElementAttribute &AAttr)
{
    return AElement.FAlignment == AAttr.real && AElement.FBaseLine == AAttr.rebl
           && AElement.FBkColor == AAttr.rebc && AElement.FColor == AAttr.rec && AElement.FFontName == AAttr.ref
           && AElement.FFontSize == AAttr.refs && AElement.FFontStyle == AAttr.res
           && AElement.FIndent == AAttr.reind && AElement.FURL == AAttr.reurl;
}

// Words that stand for one character.
QChar specialCharacter(std::string_view AWord)
{
    static const struct {
        const char *Word;
        char16_t Char;
    } table[] = {
        {"rquote", u'\u2019'},    {"lquote", u'\u2018'}, {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'},
        {"emdash", u'\u2014'},    {"endash", u'\u2013'}, {"bullet", u'\u2022'},
    };
    for (const auto &entry : table)
        if (AWord == entry.Word)
            return QChar(entry.Char);
    return QChar();
}

} // namespace

// ---- output ---------------------------------------------------------------------------

TQxRTFElement &TQxRTFDocument::NewElement()
{
    TQxRTFElement &e = FElementTable.emplace_back();
    e.FAlignment = FAttr.real;
    e.FBaseLine = FAttr.rebl;
    e.FBkColor = FAttr.rebc;
    e.FColor = FAttr.rec;
    e.FFontName = FAttr.ref;
    e.FFontSize = FAttr.refs;
    e.FFontStyle = FAttr.res;
    e.FIndent = FAttr.reind;
    e.FURL = FAttr.reurl;
    return e;
}

void TQxRTFDocument::BeforeContent()
{
    if (FListOpen && FPara)
        AddBulletEnd();
}

void TQxRTFDocument::AddTextElements(const QString &AText)
{
    if (AText.isEmpty())
        return;
    if (FCapturing) {
        if (FMarker.isEmpty()) {
            FMarkerFont = FAttr.ref;
            FMarkerSize = FAttr.refs;
        }
        FMarker += AText;
        return;
    }
    BeforeContent();
    // Pieces in the same attributes make one run.
    if (!FElementTable.empty() && isPlainText(FElementTable.back())
        && sameAttributes(FElementTable.back(), FAttr)) {
        FElementTable.back().FText += AText;
        return;
    }
    NewElement().FText = AText;
}

void TQxRTFDocument::AddTabElement()
{
    if (FCapturing) {
        FMarker += u'\t';
        return;
    }
    BeforeContent();
    TQxRTFElement &e = NewElement();
    e.FTab = true;
    e.FURL.clear();
}

void TQxRTFDocument::AddLineBreak(bool AParagraph)
{
    if (FCapturing)
        return;
    BeforeContent();
    NewElement().FText = QStringLiteral("\r");
    if (AParagraph && FListOpen)
        FPara = true;
}

void TQxRTFDocument::AddPictureElement(const QImage &ABitmap, int AWidth, int AHeight)
{
    if (FCapturing)
        return;
    BeforeContent();
    TQxRTFElement &e = NewElement();
    e.FBitmap = ABitmap;
    e.FPicWidth = AWidth;
    e.FPicHeight = AHeight;
}

void TQxRTFDocument::AddBulletStart()
{
    NewElement().FBulletType = rbtStart;
    FBullets = 0;
    FListOpen = true;
    FPara = false;
}

void TQxRTFDocument::AddBullet(const QString &AMarker, const QString &AFontName, int AFontSize)
{
    TQxRTFElement &e = NewElement();
    e.FBulletType = rbtItem;
    e.FText = AMarker;
    e.FFontName = AFontName;
    e.FFontSize = AFontSize;
    e.FURL.clear();
    ++FBullets;
    FPara = false;
}

void TQxRTFDocument::AddBulletEnd()
{
    if (!FListOpen)
        return;
    if (FBullets > 0) {
        TQxRTFElement &e = NewElement();
        e.FBulletType = rbtEnd;
        e.FURL.clear();
    }
    FListOpen = false;
    FPara = false;
}

void TQxRTFDocument::ParsePicture(const QByteArray &Attr, const QByteArray &Data)
{
    if (Attr.isEmpty() || Data.isEmpty())
        return;
    const TRTFPicture picture = ReadRTFPicture(Attr, Data);
    if (!picture.Bitmap.isNull())
        AddPictureElement(picture.Bitmap, picture.Width, picture.Height);
}

// ---- control words ----------------------------------------------------------------------

void TQxRTFDocument::ControlWord(std::string_view AWord, bool AHasParam, int AParam, bool &AHighlightSeen)
{
    TQxRTFElementAttribute &a = FAttr;
    const bool on = !AHasParam || AParam != 0;
    auto colour = [&](int AIndex, TAlphaColor AOutside) {
        return AIndex >= 0 && AIndex < int(FColorTable.size()) ? FColorTable[size_t(AIndex)].FColor : AOutside;
    };
    auto background = [&] {
        if (!AHasParam)
            return;
        if (AParam == 0)
            a.rebc = 0;
        else
            a.rebc = colour(AParam, a.rebc);
    };

    if (AWord == "par") {
        AddLineBreak(true);
    } else if (AWord == "line") {
        AddLineBreak(false);
    } else if (AWord == "tab" || AWord == "cell") {
        // Table cells are not laid out as tables; a cell ends like a tab and
        // a row like a paragraph, so that their text stays apart.
        AddTabElement();
    } else if (AWord == "row") {
        AddLineBreak(true);
    } else if (AWord == "plain") {
        a.res = {};
        a.rebl = bNormal;
        a.real = taLeftJustify;
        a.reind = 0;
        a.rec = claBlack;
        a.rebc = 0;
    } else if (AWord == "pard") {
        a.real = taLeftJustify;
        a.reind = 0;
    } else if (AWord == "b") {
        a.res.setFlag(fsBold, on);
    } else if (AWord == "i") {
        a.res.setFlag(fsItalic, on);
    } else if (AWord == "strike") {
        a.res.setFlag(fsStrikeOut, on);
    } else if (AWord == "ulnone") {
        a.res.setFlag(fsUnderline, false);
    } else if (AWord.starts_with("ul") && AWord != "ulc") {
        // \ul and its kinds (\uldb, \ulw, ...) underline; \ul0 ends it.
        a.res.setFlag(fsUnderline, on);
    } else if (AWord == "ql") {
        a.real = taLeftJustify;
    } else if (AWord == "qc") {
        a.real = taCenter;
    } else if (AWord == "qr") {
        a.real = taRightJustify;
    } else if (AWord == "sub") {
        a.rebl = bSubScript;
    } else if (AWord == "super") {
        a.rebl = bSuperScript;
    } else if (AWord == "nosupersub") {
        a.rebl = bNormal;
    } else if (AWord == "cf") {
        a.rec = colour(AHasParam ? AParam : 0, claBlack);
    } else if (AWord == "li") {
        if (AHasParam)
            a.reind = AParam;
    } else if (AWord == "fs") {
        if (AHasParam)
            a.refs = AParam / 2;
    } else if (AWord == "f") {
        if (!AHasParam)
            return;
        if (const TQxRTFFont *font = FindFont(QStringLiteral("f%1").arg(AParam))) {
            a.ref = font->FName;
            a.recp = font->FCodePage;
        } else if (AParam == 0 && !FFontTable.empty()) {
            a.ref = FFontTable.front().FName;
            a.recp = FFontTable.front().FCodePage;
        } else {
            a.ref = QStringLiteral("Arial");
            a.recp = FDefCP;
        }
    } else if (AWord == "highlight") {
        background();
        AHighlightSeen = true;
    } else if (AWord == "chcbpat") {
        if (!AHighlightSeen)
            background();
    } else if (AWord == "uc") {
        if (AHasParam)
            a.reuc = std::max(AParam, 0);
    } else if (const QChar special = specialCharacter(AWord); !special.isNull()) {
        AddTextElements(QString(special));
    }
}

// ---- the scan ----------------------------------------------------------------------------

void TQxRTFDocument::ParseElements(const QByteArray &s, bool isBul)
{
    const bool capturing = FCapturing;
    FCapturing = isBul;
    QByteArray pending; // bytes in the code page in force, not yet decoded
    int fallback = 0;   // characters still to drop after a \u character
    bool highlightSeen = false;
    auto flush = [&] {
        if (!pending.isEmpty())
            AddTextElements(FDecoder.Decode(pending, FAttr.recp));
        pending.clear();
    };
    // One character of text, or one fallback character dropped.
    auto textByte = [&](char AByte) {
        if (fallback > 0) {
            --fallback;
            return;
        }
        pending += AByte;
        highlightSeen = false;
    };
    auto character = [&](QChar AChar) {
        if (fallback > 0) {
            --fallback;
            return;
        }
        flush();
        AddTextElements(QString(AChar));
    };

    const char *p = s.constData();
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = p[i];
        if (c != '\\') {
            if (c == '\r' || c == '\n' || c == '\0') {
                // Line ends of the file are not text.
                ++i;
            } else if (c == '\t') {
                if (fallback > 0) {
                    --fallback;
                } else {
                    flush();
                    AddTabElement();
                }
                ++i;
            } else {
                qsizetype j = i;
                while (j < n && p[j] != '\\' && p[j] != '\r' && p[j] != '\n' && p[j] != '\t' && p[j] != '\0')
                    ++j;
                const qsizetype dropped = std::min<qsizetype>(fallback, j - i);
                fallback -= int(dropped);
                if (j - i > dropped) {
                    pending.append(p + i + dropped, j - i - dropped);
                    highlightSeen = false;
                }
                i = j;
            }
            continue;
        }
        if (i + 1 >= n)
            break;
        const char d = p[i + 1];
        if (rtf::isLetter(d)) {
            const rtf::TWord word = rtf::readWord(s, i + 1);
            i = word.End;
            flush();
            // A word ends the characters that stand in for a \u character.
            fallback = 0;
            if (word.Name == "u") {
                if (!word.HasParam)
                    continue;
                // Writers store code units above 32767 as negative numbers.
                const long long unit = word.Param < 0 ? word.Param + 65536LL : word.Param;
                if (unit >= 0)
                    AddTextElements(QString(QChar(char16_t(unit & 0xFFFF))));
                fallback = FAttr.reuc;
                continue;
            }
            ControlWord(word.Name, word.HasParam, word.Param, highlightSeen);
        } else if (d == '\'') {
            const int high = i + 2 < n ? rtf::hexValue(p[i + 2]) : -1;
            const int low = i + 3 < n ? rtf::hexValue(p[i + 3]) : -1;
            if (high >= 0 && low >= 0) {
                textByte(char(high * 16 + low));
                i += 4;
            } else {
                i += 2;
            }
        } else if (d == '\\' || d == '{' || d == '}') {
            textByte(d);
            i += 2;
        } else if (d == '\r' || d == '\n') {
            flush();
            fallback = 0;
            AddLineBreak(true);
            i += 2;
        } else if (d == '~') {
            character(QChar(u'\u00A0'));
            i += 2;
        } else if (d == '_') {
            character(QChar(u'\u2011'));
            i += 2;
        } else {
            // Other symbols (\-, \*, \|, \:) are marks without text.
            i += 2;
        }
    }
    flush();
    FCapturing = capturing;
}

} // namespace qx::formats
