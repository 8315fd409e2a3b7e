#pragma once
// The server half of a mail account as the mail routines use it.
#include <QString>

namespace qx::sharing {

struct MailServer
{
    QString host;
    int port = 0;
    QString user;
    QString password;
    // The user asked for TLS ("Use SSL Connection"): on a port without TLS
    // from the first byte, a server that offers no upgrade gets no login.
    bool requireTls = false;
};

// SMTP authentication: the account's "None" (0) or "Simple Login" (1).
enum class SmtpAuth { None = 0, Login = 1 };

} // namespace qx::sharing
