#pragma once
// Entries of an FTP folder listing (the raw LIST reply), as the FTP window's
// tree shows them. A Unix-style line ("drwxr-xr-x 2 owner group 4096 Jan 01
// 00:00 name") gives the whole name, blanks included, and the kind from its
// type letter; a link's " -> target" is dropped. So does a DOS-style line
// ("01-01-24  10:00AM  <DIR>  name", the size in place of "<DIR>" for a
// file). Any other layout falls back
// to the text after the last blank and counts a name without an extension as
// a folder. The two extra columns are fixed slices of the raw line.
#include <QByteArray>
#include <QList>
#include <QString>

namespace qx::sharing {

struct FtpEntry
{
    QString name;
    bool isFolder = false;
    QString line;     // the raw line
    QString column1;  // the first 40 characters of the line
    QString column2;  // 20 characters from the 40th on (counted from 1)
};

// One line; the name is empty when the line names nothing.
FtpEntry ParseFtpListLine(const QString &ALine);

// The whole reply (UTF-8, lines ended by LF or CR LF), in order, without
// empty lines and the "." and ".." entries.
QList<FtpEntry> ParseFtpListing(const QByteArray &AListing);

} // namespace qx::sharing
