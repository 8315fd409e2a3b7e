#pragma once
// The mail account data: the current account the mail routines use, and the
// two data files behind it, the account file EMailCfg.cds (passwords kept
// scrambled) and the contacts file EMailAddr.cds. Both are written readable
// by their owner only.
#include "platform/dataset/FieldDef.h"
#include "sharing/MailServer.h"

#include <QString>

namespace qx::dataset {
class ClientDataSet;
}

namespace qx::sharing {

// The account the mail panel receives and sends with, for the rest of the
// run (set at start from the first stored account, and by the setup window's
// OK). Passwords are plain text here and never stored from here.
struct TEMailAccount
{
    QString POP_SERVER;
    int POP_PORT = 0;
    QString POP_ACCOUNT;
    QString POP_PASSWORD;
    QString SMTP_SERVER;
    int SMTP_PORT = 0;
    QString SMTP_ACCOUNT;
    QString SMTP_PASSWORD;
    int SMTP_AUTHTYPE = 1; // 0: no authentication, 1: simple login
    // "Use SSL Connection", kept with the account: no user name or password
    // goes to a server that does not offer TLS.
    bool USE_SSL = false;

    MailServer PopServer() const { return {POP_SERVER, POP_PORT, POP_ACCOUNT, POP_PASSWORD, USE_SSL}; }
    MailServer SmtpServer() const { return {SMTP_SERVER, SMTP_PORT, SMTP_ACCOUNT, SMTP_PASSWORD, USE_SSL}; }
};

inline constexpr const char *EMailCfgFileName = "EMailCfg.cds";
inline constexpr const char *EMailAddrFileName = "EMailAddr.cds";
// Mode bits of both files.
inline constexpr int EMailFilePermissions = 0600;
// The stored size of a scrambled password.
inline constexpr int StoredPasswordSize = 25;

// The fields of EMailCfg.cds (one record per account) and of EMailAddr.cds
// (one record per contact).
const dataset::FieldDefs &EMailCfgFields();
const dataset::FieldDefs &EMailAddrFields();

// "Use SSL Connection" of the current record of the account table. A record
// of a file written before the choice was kept reads as ticked when its
// ports are those the box sets (POP3 995 or SMTP 465), else as unticked.
bool StoredUseSsl(const dataset::ClientDataSet &AAccounts);

// True when APassword can be stored in the account file as typed: every
// character has a scrambled form and it fits the field.
bool CanStorePassword(const QString &APassword);

} // namespace qx::sharing
