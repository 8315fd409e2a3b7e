#pragma once
// The three tables of an RTF header (fonts, colours, lists) and the header
// that joins them. They only grow: an engine keeps them for its editor's life.
#include "richtext_formats/FormatsNamespace.h"
#include "richtext/model/Font.h"
#include "richtext/model/RichTextTypes.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

namespace qx::formats {

// Font RTF text and list/field words share the body's escaping of "\", "{",
// "}" and of code units a one-byte stream cannot carry.
QString RTFEscapeText(const QString &AText);

class TFontItem {
public:
    explicit TFontItem(const QString &AFaceName = {}) : FFaceName(AFaceName) {}
    QString FaceName() const { return FFaceName; }
    void SetFaceName(const QString &AValue) { FFaceName = AValue; }

private:
    QString FFaceName;
};

class TFontCollection {
public:
    TFontItem &Add();
    TFontItem &Insert(int AIndex);
    const TFontItem &GetItem(int AIndex) const { return FItems.at(AIndex); }
    void SetItem(int AIndex, const TFontItem &AValue) { FItems.at(AIndex) = AValue; }
    // First face equal to AFaceName ignoring case, or -1.
    int IndexOf(const QString &AFaceName) const;
    int Count() const { return int(FItems.size()); }

private:
    std::vector<TFontItem> FItems;
};

class TFontTable {
public:
    // The code ("\f" + number) of the face, added first when absent.
    QString AddFont(const QString &AFaceName);
    QString AddFont(const TFont &AFont) { return AddFont(AFont.Family); }
    int IndexOf(const QString &AFaceName) const { return FFonts.IndexOf(AFaceName); }
    // Adds the faces of the "{\fonttbl" group of RTFString, in their order.
    void LoadFonts(const QString &RTFString);
    // "{\fonttbl...}", or nothing while the table is empty.
    QString GetText() const;
    const TFontCollection &Fonts() const { return FFonts; }

private:
    TFontCollection FFonts;
};

class TColorTable {
public:
    // The colour's number; colours that differ only in alpha share one.
    int AddColor(TAlphaColor AClr);
    // Adds the colours of the "{\colortbl" group of RTFString, in their
    // order, each opaque; an empty first entry is black.
    void LoadColors(const QString &RTFString);
    // "{\colortbl ...}", or nothing while the table is empty.
    QString GetText() const;
    int Count() const { return int(FColorList.size()); }

private:
    QStringList FColorList;
};

class TListTable {
public:
    // Always a new list; returns its number, counted from 1.
    int AddList(const QString &ABullet);
    QString GetText() const;
    int Count() const { return int(FLists.size()); }
    void Clear() { FLists.clear(); }

private:
    QStringList FLists;
};

class TRTFHeader {
public:
    TFontTable &FontTable() { return FFontTable; }
    const TFontTable &FontTable() const { return FFontTable; }
    TColorTable &ColorTable() { return FColorTable; }
    const TColorTable &ColorTable() const { return FColorTable; }
    TListTable &ListTable() { return FListTable; }
    const TListTable &ListTable() const { return FListTable; }
    QString GetText() const;

private:
    TFontTable FFontTable;
    TColorTable FColorTable;
    TListTable FListTable;
    int FViewKind = 4;
};

} // namespace qx::formats
