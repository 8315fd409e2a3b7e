/*
 * Defines the field layouts of the account and contacts files, reads an account record's SSL
 * choice with a fallback for records that lack it, and checks whether a password can be stored
 * scrambled.
 */
#include "sharing/EMailAccount.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/text/PasswordScramble.h"

namespace qx::sharing {

using dataset::FieldType;

const dataset::FieldDefs &EMailCfgFields()
{
    // Built once on the first call and shared by every caller afterwards; the password fields are
    // sized to the scrambled form, not to the 50 of the other texts.
    static const dataset::FieldDefs fields = {
        {"AccountName", FieldType::String, 50},  {"POPServer", FieldType::String, 50},
        {"POPPort", FieldType::SmallInt},        {"POPAccount", FieldType::String, 50},
        {"POPPassword", FieldType::String, StoredPasswordSize},
        {"EMailAddress", FieldType::String, 50}, {"SMTPServer", FieldType::String, 50},
        {"SMTPPort", FieldType::SmallInt},       {"SMTPType", FieldType::String, 12},
        {"SMTPAccount", FieldType::String, 50},  {"SMTPPassword", FieldType::String, StoredPasswordSize},
        {"LastUpdated", FieldType::String, 24},
        // Files written before the choice was stored lack it.
        {"UseSSL", FieldType::Boolean, 0, true},
    };
    return fields;
}

bool StoredUseSsl(const dataset::ClientDataSet &AAccounts)
{
    const QVariant stored = AAccounts.value(QStringLiteral("UseSSL"));
    // An invalid value means the record holds no choice; then, for example, ports 995 and 25 read
    // as ticked, because either port alone is enough.
    if (stored.isValid())
        return stored.toBool();
    // Ticking the box set these ports; unticking it, the plain ones.
    return AAccounts.value(QStringLiteral("POPPort")).toInt() == 995
           || AAccounts.value(QStringLiteral("SMTPPort")).toInt() == 465;
}

const dataset::FieldDefs &EMailAddrFields()
{
    static const dataset::FieldDefs fields = {
        {"ID", FieldType::AutoInc},
        {"EMailName", FieldType::String, 150},
        {"EMailAddr", FieldType::String, 150},
        {"DateCreated", FieldType::String, 25},
        {"LastUpdated", FieldType::DateTime},
    };
    return fields;
}

bool CanStorePassword(const QString &APassword)
{
    // The length is tested first, so a 26-character password is refused without being scrambled.
    return APassword.size() <= StoredPasswordSize && text::CanScramblePassword(APassword);
}

} // namespace qx::sharing
