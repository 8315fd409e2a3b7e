#pragma once
// Every bound the program puts on outside input (files, the clipboard,
// network peers), in one place. Readers check against these before they
// allocate or recurse; stored values are clamped where they are read.
#include <QtGlobal>

namespace qx::limits {

// Files opened as documents, data files or pictures.
inline constexpr qint64 MaxDocumentFileBytes = 512ll << 20;
inline constexpr qint64 MaxDataFileBytes = 256ll << 20;
inline constexpr qint64 MaxPictureFileBytes = 256ll << 20;
// Beyond the largest font collections desktop systems ship; a bigger font
// file is refused rather than read into memory.
inline constexpr qint64 MaxFontFileBytes = 256ll << 20;

// Pictures: decoded size in pixels, the same budget everywhere a picture from
// outside is decoded (Qt's own allocation limit, 256 MB, stays in force too).
inline constexpr qint64 MaxPicturePixels = 64'000'000;
// A stored picture box (width or height in pixels) is clamped to this
// (either sign).
inline constexpr int MaxPictureExtent = 1 << 16;
// A stored font size in points is clamped to this (either sign).
inline constexpr int MaxFontSize = 1638;
// Rules and frames from documents are drawn no thicker than this (pixels).
inline constexpr int MaxPenWidth = 64;

// Nesting of structured input: object-stream records, RTF groups, HTML
// elements, mini-HTML tags.
inline constexpr int MaxObjectStreamNesting = 32;
inline constexpr int MaxRtfGroupDepth = 512;
inline constexpr int MaxMarkupNesting = 512;

// Items in one stored list, and the size of one stored string or byte block.
inline constexpr int MaxListItems = 65536;
inline constexpr qint64 MaxStringBytes = 256ll << 20;

// Markup handed to the mini-HTML engine or read as HTML, in characters.
inline constexpr qint64 MaxMarkupChars = 256ll << 20;

} // namespace qx::limits
