#pragma once
// The FTP window's host history, "IPAddresses.Ini" in the root folder: one
// host text per line, Windows-1252, each line ended by CR LF.
#include <QString>
#include <QStringList>

namespace qx::sharing {

inline constexpr const char *FtpHostListFileName = "IPAddresses.Ini";

// The lines of AFileName; a missing or unreadable file gives what was read
// (nothing for a missing file).
QStringList LoadHostList(const QString &AFileName);

// Replaces AFileName with AHosts, atomically; a failure is ignored (the
// history is a convenience, and closing the window must not fail).
void SaveHostList(const QString &AFileName, const QStringList &AHosts);

} // namespace qx::sharing
