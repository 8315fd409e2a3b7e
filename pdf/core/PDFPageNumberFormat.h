#pragma once
// Page-number text (and list-item numbers) from the user's format. The format is user text, so it
// is interpreted here and never handed to a printf-style routine: "%d"
// (optionally "%0:d", with "-", a width and a ".precision") stands for the
// page number and "%%" for a percent sign; anything else is an error.
#include <QString>

namespace qx::pdf {

// Throws EQxPDFError with the text "Format '<format>' invalid or
// incompatible with argument list".
QString FormatPageNumber(const QString &AFormat, qint64 AValue);

} // namespace qx::pdf
