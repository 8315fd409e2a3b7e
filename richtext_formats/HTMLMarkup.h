#pragma once
// Escaping text for HTML and the named character references that the HTML
// writer produces and the HTML reader knows.
#include <QChar>
#include <QString>
#include <QStringView>

namespace qx::formats {

// Markup characters become references ("&amp;", "&quot;", "&lt;", "&gt;").
// With SpecialChars also: accented letters and the symbols of the entity
// table by name, a blank as "&nbsp;", "$" as "&#36;", "'" as "&#39;", "ý" as
// "&#x00FD;", "Ý" as "&#221;", and every other character from U+0080 on as
// "&#N;" of its code point (a surrogate pair as one reference), so that the
// text is ASCII.
QString FixMarkup(const QString &AText, bool SpecialChars);

// The character a named reference stands for; ANameWithSemicolon is the name
// with its ";" and is compared with its case ("eacute;" and "Eacute;"
// differ). A null QChar for a name the table does not hold. "nbsp;" gives a
// plain blank.
QChar HTMLEntityChar(QStringView ANameWithSemicolon);

} // namespace qx::formats
