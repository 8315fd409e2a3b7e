#pragma once
// The character substitution that keeps mail passwords out of plain sight in
// the account file. Only the 92 printable ASCII characters other than the
// blank, '"' and '\' have a substitute, so only passwords made of them can be
// stored; the tables are fixed, since stored files depend on them.
#include <QString>

namespace qx::text {

// The characters a scrambled password may hold, in table order.
QString PasswordTableCharacters();
// The substitute of each table character, in the same order.
QString PasswordSubstituteCharacters();

// True when every character of APassword has a substitute.
bool CanScramblePassword(const QString &APassword);

// Substitutes every character. Raises qx::Error naming the allowed
// characters when one has no substitute, so a stored password always reads
// back as typed.
QString ConvertPassword(const QString &APassword);
// The reverse substitution, with the same error.
QString UnConvertPassword(const QString &AScrambled);

} // namespace qx::text
