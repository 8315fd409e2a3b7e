#pragma once
// What fontconfig's rules do with a family name a document asks for. A name
// no rule mentions (most names no installed font carries) gets the same
// families added after it as any other such name, so every one of them
// resolves to the same fonts: the configuration's defaults. A name a rule
// does mention (a metric alias such as "Arial", a family classed as serif or
// monospace) gets families of its own.
#include <QString>

namespace qx::fonts {

// True when fontconfig substitutes for AFamily exactly what it substitutes
// for a name no rule mentions. Whether the family is installed is not
// looked at: fontconfig matches an installed family by its own name first.
bool substitutedLikeAnyName(const QString &AFamily);

// A family name no font carries and no rule mentions.
QString unmentionedFamilyName();

} // namespace qx::fonts
