#pragma once
// The RTF reader's document. It reads RTF in three stages, which run side by
// side in one pass over the bytes:
//   cutting      the bytes into objects, one per group or piece of a group,
//                each knowing its place in the group tree (RTFObjectCutter.h;
//                ParseRTF keeps them as a table, for a look at them);
//   walking      the objects as they are cut: the font and colour tables are
//                read, destinations dropped, text groups scanned;
//   scanning     one piece of text: control words, escapes, text
//                (ParseElements), where the piece lies in the bytes.
// The result is elements (runs of text with their attributes, line breaks,
// tabs, pictures and list markers), handed to a receiver as each is
// complete (InsertAsRTF in RTFReader.h makes the editor's elements from
// them that way), or kept as a table without one.
// The reader knows a fixed vocabulary and drops the rest; nothing it meets is
// reported, except a document with more groups than limits::MaxRtfObjects.
#include "richtext_formats/FormatsNamespace.h"
#include "richtext_formats/RTFCodePage.h"
#include "richtext_formats/RTFPicture.h"
#include "richtext/model/RichTextTypes.h"

#include "platform/core/DocumentPictures.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QImage>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

namespace qx::formats {

enum TQxRTFParseState { psNone, psObject, psType, psAttr, psData, psField, psComment };
enum TQxRTFBulletType { rbtNone, rbtStart, rbtItem, rbtEnd };
enum TQxRTFBaseLine { bNormal, bSubScript, bSuperScript };

// One group of the RTF text, or the piece of a group that follows a nested
// group (a continuation, which repeats the group's type and attr).
struct TQxRTFObject {
    QByteArray FRTFType; // first control word of the group, without its backslash
    QByteArray FRTFAttr; // the other opening words up to the first blank
    QByteArray FRTFData; // everything after that blank, raw
    // Place in the group tree: the nesting depth, the index of the group's
    // first object (its own, unless this is a continuation) and that of the
    // enclosing group (-1 for the outermost group).
    int FDepth = 0;
    int FGroup = -1;
    int FParent = -1;
    bool FContinuation = false;
};

struct TQxRTFColor {
    QString FID; // position in the table, as decimal text
    TAlphaColor FColor = 0;
};

struct TQxRTFFont {
    QString FID; // "f" and the font's number
    QString FName;
    int FCodePage = 0; // 0: Windows-1252
};

// What the associated character words (\af, \afs, \ab, \ai) gave for one
// kind of run; unset parts are the regular words'.
struct TQxRTFAssociated {
    int Font = -1;     // the number of a font of the table; -1: the regular font
    int Size = -1;     // points; 0 or less: the regular size
    TFontStyles Given; // bold and italic, where given
    TFontStyles Styles;
    bool IsEmpty() const { return Font < 0 && Size <= 0 && !Given; }
};

// The attributes in force while text is read. Every group starts with those
// of the group around it and they return when it ends.
struct TQxRTFElementAttribute {
    TAlphaColor rec = 0xFF000000u; // text colour
    TAlphaColor rebc = 0;          // background, 0 for none
    QString ref;                   // font name, empty for the editor's own
    TFontStyles res;
    int refs = -1; // size in points, -1 for the editor's own
    TAlignment real = taLeftJustify;
    TQxRTFBaseLine rebl = bNormal;
    int reind = 0; // indent in twips
    // Reading state that follows the groups the same way:
    int recp = 0;  // code page of the font in force
    int reuc = 1;  // characters that stand in for each \u character
    QString reurl; // hyperlink target of the text
    // Runs of other scripts: text after \rtlch (until \ltrch) is a
    // right-to-left run and takes the associated words given after \rtlch;
    // CJK characters take those given after \dbch. The associated words
    // apply to the kind the last of \rtlch, \dbch, \loch and \hich named
    // (after \loch and \hich, single-byte text, which the regular words
    // format, to none).
    enum TAssociatedTarget : quint8 { atRightToLeft, atDoubleByte, atNone };
    bool rertl = false;
    TAssociatedTarget reat = atRightToLeft;
    TQxRTFAssociated reartl;
    TQxRTFAssociated readbch;
    // The paragraph's list ("\lsN", 0 for none) and level ("\ilvlN").
    int rels = 0;
    int reilvl = 0;
};

// One element for the editor: a run of text (its text exactly CR for a line
// break), a tab, a picture or a list marker.
struct TQxRTFElement {
    TAlignment FAlignment = taLeftJustify;
    TQxRTFBaseLine FBaseLine = bNormal;
    QString FText;
    TAlphaColor FBkColor = 0;
    TAlphaColor FColor = 0;
    QString FFontName;
    int FFontSize = 0;
    TFontStyles FFontStyle;
    QImage FBitmap; // null unless the element is a picture
    int FIndent = 0;
    TQxRTFBulletType FBulletType = rbtNone;
    bool FTab = false;
    QString FURL;
    // Size a picture is shown at, in pixels; 0 for the bitmap's own.
    int FPicWidth = 0;
    int FPicHeight = 0;
    int FFontCharset = 0;

    bool IsLineBreak() const { return FText == QLatin1String("\r"); }
};

// Takes the elements as the reader makes them, in document order, instead of
// the element table. An element is handed over once it is complete: runs of
// text grow until the next element starts.
class TQxRTFElementReceiver {
public:
    virtual ~TQxRTFElementReceiver() = default;
    virtual void Element(TQxRTFElement &AElement) = 0;
    // What was handed over is void: the document is read again from its
    // start (it named fonts or colours only after its text used them).
    virtual void Restart() = 0;
};

class TQxRTFDocument {
public:
    TQxRTFDocument();
    ~TQxRTFDocument();
    TQxRTFDocument(const TQxRTFDocument &) = delete;
    TQxRTFDocument &operator=(const TQxRTFDocument &) = delete;

    // Stage 1: the object table of the first group of ARTF and its nested
    // groups (Objects()); bytes before that group and after it are not read.
    // Groups nested deeper than limits::MaxRtfGroupDepth stay in the group
    // around them as text, except destinations and the other groups that
    // hold no text, which are passed over; "\binN" data is skipped. Raises
    // qx::Error when the text holds more than limits::MaxRtfObjects
    // objects. Returns psNone.
    TQxRTFParseState ParseRTF(const QByteArray &ARTF);
    // Reads the text ParseRTF was given: fills the font, colour and element
    // tables.
    void ParseObjects();
    // All three stages in one pass over ARTF, without an object table. With
    // AReceiver the elements go there instead of the element table. Raises
    // as ParseRTF does, before any element is handed over.
    void Read(const QByteArray &ARTF, TQxRTFElementReceiver *AReceiver = nullptr);
    // Scans s with the current attributes (Attributes()). With isBul the text
    // is collected as a list marker's (MarkerText()) instead of becoming
    // elements; in a list marker group of the body the marker ends at its
    // tab, and what follows the tab is content again.
    void ParseElements(const QByteArray &s, bool isBul);

    // One word of a control group, without its backslash, as a Unicode
    // escape. IsUnicodeChar: whether s is one: "u" or "U" followed by decimal
    // digits ("u8364", "u8364G", "u233e"). When the digits go on with "G",
    // "g" or "?", len becomes the 1-based position of that fallback letter.
    // A "uc" or "UC" word is none: its number sets the count of characters
    // that stand in for each Unicode character in the group (0 when it has
    // no number). Another letter after the "u", or a sign, is no escape.
    // The scan reads \u words with their number and that count itself, a
    // negative number (as writers store code units above 32767) included.
    bool IsUnicodeChar(QByteArrayView s, int &len);
    // The character of such a word: the low 16 bits of its number as one
    // UTF-16 unit, followed by what the word holds after its fallback,
    // decoded in the code page in force. nextrep: the fallback (the
    // character right after the digits), or a backslash when the word ends
    // in its digits and the fallback still follows. Empty, nextrep
    // untouched, for a word that does not begin with "u" or "U" and a digit.
    QString ParseUnicodeChar(QByteArrayView s, QChar &nextrep);

    // A font entry: the charset from "\fcharsetN" in attr or s, and the name,
    // the text of s up to its ";".
    void ParseFont(const QByteArray &attr, const QByteArray &s, QString &name, int &charset);
    // "\redR\greenG\blueB" in any order, a missing part 0, alpha 255.
    static TAlphaColor ParseColor(const QByteArray &s);
    // The entries of a colour table, each ended by ";"; an empty first entry
    // is black.
    static void ParseColors(const QByteArray &s, std::vector<TQxRTFColor> &ColorTable);
    // The picture of a \pict group: A its opening words, Data its hexadecimal
    // data. A kind that is not read adds nothing; nor does data that cannot
    // be decoded, which PicturesDamaged counts, or a picture beyond the
    // document's picture budget, which PicturesLeftOut counts.
    void ParsePicture(const QByteArray &Attr, const QByteArray &Data);
    // The pictures of the body read so far that were left out for their
    // size, each time the text shows one.
    int PicturesLeftOut() const { return FPicturesLeftOut; }
    // Those left out because the decoder took their data for damaged, each
    // time the text shows one.
    int PicturesDamaged() const { return FPicturesDamaged; }
    // Before a read: what the document it goes into holds already, which
    // its pictures take again and whose budget they keep to.
    void HoldPictures(qx::HeldPictures AHeld) { FDocumentPictures = qx::DocumentPictures(std::move(AHeld)); }
    // After a read: where the bitmaps of its pictures came from.
    const QHash<qint64, QByteArray> &PictureSources() const { return FDocumentPictures.sources(); }

    const std::vector<TQxRTFObject> &Objects() const { return FRTFObjects; }
    const std::vector<TQxRTFElement> &Elements() const { return FElementTable; }
    const std::vector<TQxRTFFont> &Fonts() const { return FFontTable; }
    const std::vector<TQxRTFColor> &Colors() const { return FColorTable; }
    int DefaultCodePage() const { return FDefCP; }
    TQxRTFElementAttribute &Attributes() { return FAttr; }
    QString MarkerText() const { return FMarker; }

private:
    struct TFieldState;
    struct TCollector;
    class TWalker;
    friend class TWalker;

    void ReadDefaultFont(const TQxRTFObject &ARoot);
    void EmitSymbol(const QString &AInstruction, const TQxRTFElementAttribute &AAttr);
    void AddFont(const QString &AID, const QString &AName, int ACharset);
    const TQxRTFFont *FindFont(const QString &AID) const;
    const TQxRTFFont *FindFont(int ANumber) const;
    // The font the header's \deff names (none without one) and the
    // document's code page, as text starts with them.
    void UseDefaultFont(TQxRTFElementAttribute &AAttr) const;
    // The text of one object as ParseElements reads it: the opening words of a
    // group's first object, then its data.
    static QByteArray ObjectText(const TQxRTFObject &AObject);
    // Runs of an object tree as text only: control words dropped.
    QString CaptureText(const std::vector<TQxRTFObject> &AObjects, const TQxRTFElementAttribute &AAttr);
    // The scan of a piece of text where it lies.
    void Scan(QByteArrayView s, bool isBul);
    // Text decoded in the code page in force.
    QString Decode(QByteArrayView ABytes);
    // The output so far depends on the tables: a table read after this
    // point means reading again.
    void UseTables() { FTablesUsed = true; }
    // Back to the state before the body was read, the tables kept.
    void ResetBody();

    // What a control word does to the attributes or the element table.
    void ControlWord(std::string_view AWord, bool AHasParam, int AParam, bool &AHighlightSeen);

    // Output.
    void AddTextElements(const QString &AText);
    // Whether text takes associated formats (the attributes say so for
    // right-to-left text, or may for CJK characters).
    bool TakesAssociated() const { return FAttr.rertl ? !FAttr.reartl.IsEmpty() : !FAttr.readbch.IsEmpty(); }
    // Text, each stretch in the formats its run or its characters take.
    void AddAssociatedText(const QString &AText);
    // A run in the attributes in force, joined to the last one when they
    // are the same.
    void AddRun(const QString &AText);
    // Text in the code page in force; a run that continues is decoded
    // straight onto its end.
    void AddEncodedText(QByteArrayView ABytes);
    void AddTabElement();
    void AddLineBreak(bool AParagraph);
    void AddPictureElement(const QImage &ABitmap, int AWidth, int AHeight);
    void AddBulletStart();
    void AddBullet(const QString &AMarker, const QString &AFontName, int AFontSize);
    void AddBulletEnd();
    // The list marker group being read ends: its marker waits for its
    // paragraph's list ("\lsN", "\ilvlN"), which writers give after it
    // (PlaceMarker).
    void EndMarker();
    // The marker last read becomes a list item, once its paragraph's list
    // is known: at the paragraph's content, the next marker or the end. An
    // outermost item of another list than the open one's begins a list of
    // its own. A marker group that held no marker takes its number from the
    // paragraph's "\pn" or its list level; without either, at a level that
    // shows no number, the paragraph is no list item.
    void PlaceMarker();
    // Whether the level ALevel of the list "\lsALs" names shows no number.
    bool LevelIsNumberless(int ALs, int ALevel);
    // Reads FListTables into FListOverrides and FListLevels.
    void ReadLists();
    // A paragraph's numbering ("\pn"): a list item whose marker group held
    // no text takes its number or bullet from it.
    struct TParagraphNumbering {
        enum TStyle { None, Decimal, UpperLetter, LowerLetter, UpperRoman, LowerRoman, Bullet } Style = None;
        int Start = 1;
        QString Before, After;
    };
    void NumberMarker(const TParagraphNumbering &ANumbering);
    // The marker "\pn" gives the item of the list "\lsALs", counted through
    // the list.
    QString NumberedLabel(const TParagraphNumbering &ANumbering, int ALs);
    // The marker the list table gives the next item at level ALevel of the
    // list "\lsALs"; empty for a level of bullets.
    QString LevelLabel(int ALs, int ALevel);
    // One level of a list of the list table: its kind of number
    // (\levelnfc), first number and text, in which the bytes 0 to 8 stand for
    // the numbers of those levels (\leveltext).
    struct TListLevel {
        int Format = 0;
        int Start = 1;
        QByteArray Text;
        bool FormatGiven = false;
    };
    const std::vector<TListLevel> *ListLevels(int ALs);
    // Content of a paragraph that did not begin with a marker ends the list.
    void BeforeContent();
    TQxRTFElement &NewElement();
    // An element no more text joins, before anyone takes it.
    static void CompleteElement(TQxRTFElement &AElement);
    // Hands every element but the last, which may still grow, to the receiver.
    void PassElements();

    std::vector<TQxRTFColor> FColorTable;
    std::vector<TQxRTFFont> FFontTable;
    QHash<QString, int> FFontIndex;  // position in FFontTable by FID
    QHash<int, int> FFontNumbers;    // the same for every FID "f" + a number
    std::vector<TQxRTFElement> FElementTable;
    std::vector<TQxRTFObject> FRTFObjects;
    QByteArray FSource; // the text ParseRTF was given
    TQxRTFElementReceiver *FReceiver = nullptr;
    bool FTablesUsed = false;
    TQxRTFElementAttribute FAttr;
    int FBullets = 0;  // items since the list start
    // The kinds of number "\pn" gave since the list start, outermost first,
    // with the items each has numbered and the "\ls" they were in: a kind
    // met again is the level it was, and the levels inside it begin anew; in
    // another list it counts anew.
    struct TNumberedLevel {
        TParagraphNumbering::TStyle Style;
        int Count;
        int List;
    };
    std::vector<TNumberedLevel> FNumbered;
    bool FPara = false; // a paragraph ended since the last marker
    bool FListOpen = false;
    int FDefCP = 0;
    QString FDefaultFont = QStringLiteral("f0"); // the font \deff names
    bool FDefaultFontNamed = false;             // the header has a \deff word
    // Marker text being collected (ParseElements with isBul), with the font
    // and size its first character was read in.
    bool FCapturing = false;
    QString FMarker;
    QString FMarkerFont;
    int FMarkerSize = -1;
    // A list marker group of the body is open and its tab not yet read; the
    // attributes around it are the item's.
    bool FMarkerOpen = false;
    TQxRTFElementAttribute FMarkerAttr;
    // The marker last read and not yet placed, with what its item takes.
    bool FPendingMarker = false;
    QString FPendingMarkerText;
    TQxRTFElementAttribute FPendingMarkerAttr;
    QString FPendingMarkerFont;
    int FPendingMarkerSize = -1;
    TParagraphNumbering FPendingNumbering; // its paragraph's "\pn"
    int FListLs = 0; // the "\ls" of the open list's outermost items
    // The list and override tables as objects (their list, level and
    // override groups), read (ReadLists) the first time a marker needs them:
    // the list each "\lsN" names (by its \listid), and each list's levels.
    std::vector<TQxRTFObject> FListTables;
    bool FListsRead = false;
    QHash<int, int> FListOverrides;
    QHash<int, std::vector<TListLevel>> FListLevels;
    // The number each level of a list (by its "\lsN") showed last; none
    // before the level's first item and after an item of a level above it.
    QHash<int, std::vector<std::optional<int>>> FLevelNumbers;
    TCodePageDecoder FDecoder;
    // The pictures read so far, by a digest of their words and data: a
    // picture shown several times (a logo, a list's picture) is decoded once
    // and its elements share the bitmap. The bitmaps come from the document's
    // pictures, which share them by data alone and hold the distinct ones
    // within the document picture budget.
    QHash<QByteArray, TRTFPicture> FPictures;
    qx::DocumentPictures FDocumentPictures;
    int FPicturesLeftOut = 0;
    int FPicturesDamaged = 0;
};

} // namespace qx::formats
