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
// outside is decoded.
inline constexpr qint64 MaxPicturePixels = 64'000'000;
// Qt's own allocation limit for one decoded picture, in megabytes (2^20
// bytes), set at start-up: a picture within the pixel budget at 4 bytes a
// pixel fits it. Qt's default (128 MB in Qt 6.4) would refuse JPEG, TIFF and
// GIF pictures above 32 megapixels.
inline constexpr int MaxPictureAllocationMB = 256;
static_assert(MaxPicturePixels * 4 <= qint64(MaxPictureAllocationMB) << 20);
// All the distinct pictures one document reads together, in pixels: each
// file or data block counts once, however often the document shows it.
inline constexpr qint64 MaxDocumentPicturePixels = 4 * MaxPicturePixels;
// A stored picture box (width or height in pixels) is clamped to this
// (either sign).
inline constexpr int MaxPictureExtent = 1 << 16;
// A stored font size in points is clamped to this (either sign).
inline constexpr int MaxFontSize = 1638;
// Rules and frames from documents are drawn no thicker than this (pixels).
inline constexpr int MaxPenWidth = 64;

// The amount typed for a shape's outline (either sign), and the largest
// magnitude a shape coordinate rewritten with it may take.
inline constexpr double MaxShapeAmount = 1000;
inline constexpr double MaxShapeCoordinate = 100000;

// Nesting of structured input: object-stream records, RTF groups, HTML
// elements, mini-HTML tags.
inline constexpr int MaxObjectStreamNesting = 32;
inline constexpr int MaxRtfGroupDepth = 512;
// Pieces the RTF reader cuts a document into (a group, or the part of a group
// after a nested one): a real document of a thousand pages stays well below.
inline constexpr qint64 MaxRtfObjects = 2'000'000;
inline constexpr int MaxMarkupNesting = 512;

// Items in one stored list, and the size of one stored string or byte block.
inline constexpr int MaxListItems = 65536;
inline constexpr qint64 MaxStringBytes = 256ll << 20;

// Markup handed to the mini-HTML engine or read as HTML, in characters.
inline constexpr qint64 MaxMarkupChars = 256ll << 20;
// The field width or precision of a number format ("%5d") from a document
// or the options: a wider field is refused rather than padded into a huge
// string.
inline constexpr int MaxNumberFormatWidth = 1000;

// LAN sharing. A discovery datagram; the identifiers and texts a peer
// announces; one profile list; a resource description; the data of one
// chunk. The size of a whole resource is a setting (LanMaxResourceBytes).
inline constexpr int MaxLanDatagramBytes = 1024;
inline constexpr int MaxLanIdentifierBytes = 64;
inline constexpr int MaxLanTextBytes = 255;
inline constexpr int MaxLanProfiles = 64;
inline constexpr int MaxLanDescriptionBytes = 4096;
inline constexpr int MaxLanChunkBytes = 65536;
// What peers can make a manager hold: paired sessions they opened, from one
// address and in all (further pairings are refused as busy); connections
// still pairing, from one address and in all (a newcomer takes the place of
// a connection of the address that holds the most, or is closed at once;
// see tethering/LanPairingPlaces.h);
// and offers waiting for the user's answer, from one address and in all
// (further ones are answered "busy").
inline constexpr int MaxLanSessionsPerAddress = 8;
inline constexpr int MaxLanSessions = 64;
inline constexpr int MaxLanPairingSessionsPerAddress = 4;
inline constexpr int MaxLanPairingSessions = 16;
inline constexpr int MaxLanPendingOffersPerAddress = 2;
inline constexpr int MaxLanPendingOffers = 8;
// Client-dataset files: fields of one table, records of one table, values
// of one table (records times declared fields), attributes of one element
// (a record's values and the packet's bookkeeping), the declared size of one
// string field in characters. Records and attributes are counted before the
// packet is parsed, cells once its fields are known, before any record is
// read.
inline constexpr int MaxDataSetFields = 1024;
inline constexpr qint64 MaxDataSetRecords = 1'000'000;
inline constexpr qint64 MaxDataSetCells = 8'000'000;
inline constexpr int MaxDataSetAttributes = 2 * MaxDataSetFields;
inline constexpr int MaxStringFieldSize = 32767;

// A style sheet file applied to the whole program.
inline constexpr qint64 MaxStyleFileBytes = 4ll << 20;

// Help pages. A page, or a style sheet it links; everything one page reads
// (the page, its style sheets and its pictures, each picture also under
// MaxPictureFileBytes), whose pictures share MaxPicturePixels; the nesting of
// its elements, and of its tables (each table inside a table doubles the
// time the page takes to lay out).
inline constexpr qint64 MaxHelpMarkupBytes = 1ll << 20;
inline constexpr qint64 MaxHelpPageBytes = 64ll << 20;
inline constexpr int MaxHelpNesting = 64;
inline constexpr int MaxHelpTableNesting = 8;

// Network peers: a reply listing many items (POP3 UIDL and LIST, an FTP folder
// listing), one message header fetched for the mail list, the nesting of the
// parts of one mail message, and a local file attached to an outgoing message.
inline constexpr qint64 MaxServerListingBytes = 64ll << 20;
inline constexpr qint64 MaxMailHeaderBytes = 1ll << 20;
inline constexpr int MaxMimeNesting = 1000;
inline constexpr qint64 MaxMailAttachmentFileBytes = 64ll << 20;
// The default limit on the size of a mail message fetched (a setting).
inline constexpr qint64 DefaultMaxMailMessageBytes = 50ll << 20;
// The default pace (bytes a second) below which a mail or FTP exchange runs
// out of time (a setting): a slow real link (128 kbit/s) keeps it, a server
// that trickles its bytes does not.
inline constexpr qint64 DefaultExchangeMinimumRate = 16ll << 10;

// Workbooks (XLS, XLSX). The file; one part of an XLSX package once inflated
// (its size is checked before inflating); the strings an XLSX workbook
// shares among its sheets; the cells of one sheet, counted over the area
// from A1 to its last cell with a value, as the grid shows it (the cell
// elements of an XLSX sheet count against it too, values or not).
inline constexpr qint64 MaxWorkbookFileBytes = 256ll << 20;
inline constexpr qint64 MaxWorkbookPartBytes = 256ll << 20;
// A part may inflate to at most this many times its packed size (checked
// before inflating), unless it inflates to no more than
// WorkbookPartRatioFreeBytes: real parts stay far below, zip bombs far above.
inline constexpr qint64 MaxWorkbookPartRatio = 100;
inline constexpr qint64 WorkbookPartRatioFreeBytes = 1ll << 20;
inline constexpr qint64 MaxWorkbookSharedStrings = 8'000'000;
inline constexpr qint64 MaxSheetCells = 4'000'000;
// The XLS reader lays out every sheet of a workbook at once: the cells of all
// its sheets together.
inline constexpr qint64 MaxXlsWorkbookCells = 16'000'000;

// The database viewer. How long SQLite may work for one row of a table (the
// first row of a sorted view includes the sort) before the read is stopped
// (the default of a setting); the largest value SQLite may make (a blob or a
// text, generated columns and views included); the memory SQLite may take in
// all; the values a grid holds of one table, however far it is scrolled.
inline constexpr int DefaultDatabaseQueryMs = 10'000;
inline constexpr int MaxDatabaseValueBytes = 256 << 20;
inline constexpr qint64 MaxDatabaseHeapBytes = 1ll << 30;
inline constexpr qint64 MaxDatabaseGridCells = 4'000'000;

// Cloud services and the conversion service. A JSON answer of a service
// (listings, tokens, metadata); a token file; the pages one listing may take;
// a file downloaded from a cloud drive. Pictures fetched by address keep
// MaxPictureFileBytes, converted documents MaxDocumentFileBytes.
inline constexpr qint64 MaxCloudReplyBytes = 16ll << 20;
inline constexpr qint64 MaxTokenFileBytes = 64ll << 10;
inline constexpr int MaxCloudListPages = 10000;
inline constexpr qint64 MaxCloudDownloadBytes = 4ll << 30;

// Spelling: the longest word the spell checker judges (longer ones pass
// unjudged: the dictionary holds none, and suggesting for one costs more
// the longer it is), and the file of words the user chose to ignore.
inline constexpr int MaxSpellWordChars = 100;
inline constexpr qint64 MaxSpellIgnoreListBytes = 4ll << 20;

} // namespace qx::limits
