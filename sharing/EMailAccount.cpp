#include "sharing/EMailAccount.h"

#include "platform/text/PasswordScramble.h"

namespace qx::sharing {

using dataset::FieldType;

const dataset::FieldDefs &EMailCfgFields()
{
    static const dataset::FieldDefs fields = {
        {"AccountName", FieldType::String, 50},  {"POPServer", FieldType::String, 50},
        {"POPPort", FieldType::SmallInt},        {"POPAccount", FieldType::String, 50},
        {"POPPassword", FieldType::String, StoredPasswordSize},
        {"EMailAddress", FieldType::String, 50}, {"SMTPServer", FieldType::String, 50},
        {"SMTPPort", FieldType::SmallInt},       {"SMTPType", FieldType::String, 12},
        {"SMTPAccount", FieldType::String, 50},  {"SMTPPassword", FieldType::String, StoredPasswordSize},
        {"LastUpdated", FieldType::String, 24},
    };
    return fields;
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
    return APassword.size() <= StoredPasswordSize && text::CanScramblePassword(APassword);
}

} // namespace qx::sharing
