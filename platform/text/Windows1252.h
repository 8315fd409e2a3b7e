#pragma once
// The fixed "ANSI" code page of the program: Windows-1252, whatever the locale.
// The five bytes the code page leaves undefined (81, 8D, 8F, 90, 9D) map to the
// C1 controls of the same value, so every byte survives a round trip.
#include <QByteArray>
#include <QString>

namespace qx::text {

// Decodes Windows-1252 bytes; never fails.
QString fromWindows1252(QByteArrayView bytes);
// fromWindows1252(bytes) added to the end of text.
void appendWindows1252(QString &text, QByteArrayView bytes);
// Encodes to Windows-1252; characters that have no byte become '?'.
QByteArray toWindows1252(QStringView text);
// The byte for one character, or -1 when the code page has none.
int windows1252Byte(char16_t ch);
// The character for one byte.
char16_t windows1252Char(unsigned char byte);

} // namespace qx::text
