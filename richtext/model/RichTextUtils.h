#pragma once
// Small routines that the element model, the editor, the HTML writer and the
// PDF export share.
#include "richtext/model/Font.h"
#include "richtext/model/RichTextTypes.h"

#include <QImage>
#include <QString>

class QIODevice;

namespace qx::richtext {

// "#RRGGBB" in upper-case hexadecimal; the alpha byte is dropped.
QString AlphaColorToHTML(TAlphaColor AColor);

// The whole stream, from position 0, as RFC 4648 Base64 with "=" padding and
// no line breaks.
QString StreamToBase64(QIODevice &AStream);

// Appends the four characters for one group of ACount (1 to 3) bytes.
void EncodeBase64Group(const unsigned char *ABytes, int ACount, QString &AOut);

// APath with a "/" appended, unless it is empty or already ends in "/" or "\".
QString AppendPathSeparator(const QString &APath);

// Same family (case-sensitive), same size (exact) and same style set.
bool SameFont(const TFont &A, const TFont &B);

// The character at the 1-based AIndex, or U+0000 outside the string.
QChar CharAt(const QString &S, qsizetype AIndex);

// The one-character string at the 1-based AIndex, or "" outside the string.
QString CopyCharAt(const QString &S, qsizetype AIndex);

// 1-based position in S of the first ASubStr that lies wholly after the first
// AOffset characters; 0 when there is none. Without AMatchCase both strings
// are compared in their upper-case forms, character by character.
qsizetype PosFrom(const QString &ASubStr, const QString &S, qsizetype AOffset, bool AMatchCase);

// Position of ASubStr in S once leading and trailing characters up to U+0020
// are stripped, counted in S itself; without a match, the number of leading
// characters stripped.
qsizetype PosInTrimmed(const QString &ASubStr, const QString &S);

// Target becomes an independent copy of Source.
void CopyBitmap(const QImage &ASource, QImage &ATarget);

} // namespace qx::richtext
