#pragma once
// The multi-line POP3 replies the mail list is built from (UIDL and LIST:
// "number token" per line) and the choice of messages the list shows.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace qx::sharing {

// Message number -> unique id (UIDL) or size in octets (LIST). Lines that do
// not read "number token" with a number from 1 up are skipped.
QMap<int, QString> ParseUidlListing(const QByteArray &AReply);
QMap<int, qint64> ParseSizeListing(const QByteArray &AReply);

// The message count of a STAT answer ("+OK count size"); nullopt for
// anything else.
std::optional<int> ParseStatCount(const QString &AReply);

// Whether the server's answer to CAPA (its lines, as they came) offers UIDL.
bool OffersUidl(const QStringList &ACapabilities);

// The first message number the list shows when the mailbox holds ACount
// messages and the list goes back ANumberToRead from the newest: ACount -
// ANumberToRead when that is positive, else 1. The list runs to ACount.
int FirstListedMessage(int ACount, int ANumberToRead);

} // namespace qx::sharing
