#pragma once
// Settings of the sharing subsystem (mail, FTP, and the LAN and cloud parts as
// they add theirs), read from the optional file "Sharing.ini" in the root
// folder. The program works without the file: every value has a default.
// Callers receive the settings as a value, so tests pass their own.
#include "platform/core/Limits.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qx::net {

enum class FtpDataMode { Passive, Active };

struct SharingSettings
{
    // A PEM file of extra certificate authorities trusted beside the system
    // store, for servers with a private CA. Empty: the system store alone.
    QString caFile;
    // POP3 and SMTP ports on which TLS starts with the first byte; on any
    // other port the connection upgrades with STLS/STARTTLS when offered.
    QList<int> pop3TlsPorts{995};
    QList<int> smtpTlsPorts{465};
    // Passive data connections work behind address translation; active ones
    // only where the server can reach the client.
    FtpDataMode ftpDataMode = FtpDataMode::Passive;
    // Messages larger than this are not fetched.
    qint64 maxMessageBytes = qx::limits::DefaultMaxMailMessageBytes;
    // How long one exchange with a mail or FTP server (a receive, a view, a
    // send, a sign-on, a transfer) may take beyond the time its bytes need at
    // exchangeMinimumRate bytes a second, counting the bytes the server has
    // sent or taken, and earning no more than exchangeTimeoutMs ahead (see
    // qx::net::ExchangePace): a link at that pace or faster always finishes,
    // a server that drips or trickles its answer (or takes ours that way) is
    // given up, also after a burst.
    int exchangeTimeoutMs = 120000;
    qint64 exchangeMinimumRate = qx::limits::DefaultExchangeMinimumRate;
    // The 32-byte AES-256 key of message text encryption. Every instance must
    // use the same key to read each other's messages.
    QByteArray mailCipherKey = DefaultMailCipherKey();

    static QByteArray DefaultMailCipherKey();

    friend bool operator==(const SharingSettings &, const SharingSettings &) = default;
};

inline constexpr const char *SharingSettingsFileName = "Sharing.ini";

// Reads AFileName (an INI file; keys in its [General] section: CAFile,
// Pop3TlsPorts, SmtpTlsPorts, FtpDataMode, MaxMessageBytes, ExchangeTimeoutMs,
// ExchangeMinimumRate, MailCipherKey).
// A missing file gives the defaults. Raises qx::Error naming the key when a
// value is present but unusable, so a typing error does not silently weaken
// a connection or change the key.
SharingSettings LoadSharingSettings(const QString &AFileName);

} // namespace qx::net
