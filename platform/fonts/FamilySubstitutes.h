#pragma once
// What fontconfig's rules do with a family name a document asks for. A name
// no rule mentions (most names no installed font carries) gets the same
// families added after it as any other such name, so every one of them
// resolves to the same fonts: the configuration's defaults. A name a rule
// does mention (a metric alias such as "Arial", a family classed as serif or
// monospace) gets families of its own.
#include <QString>
#include <QStringList>

namespace qx::fonts {

// True when fontconfig substitutes for AFamily exactly what it substitutes
// for a name no rule mentions. Whether the family is installed is not
// looked at: fontconfig matches an installed family by its own name first.
bool substitutedLikeAnyName(const QString &AFamily);

// Looks up the families a document names (each name as the toolkit reads
// it, toolkitFamiliesOf) before they are first used, so that
// substitutedLikeAnyName answers each of them from what is kept; what is
// kept of earlier documents makes room first, and nothing of this one goes
// while it is used. Each
// substitution walks every rule of the configuration and allocates the
// families it adds, and a document may name tens of thousands of families:
// they are substituted many at a time, and only a group in which a rule is
// at work is split, down to the names that rules mention. Where the
// configuration holds a rule whose test does not judge each family on its
// own (the first family only, or all of them alike), nothing is kept and
// each name is substituted alone when it is asked.
void lookUpFamiliesAhead(const QStringList &AFamilies);

// A family name no font carries and no rule mentions.
QString unmentionedFamilyName();

// The name fontconfig compares a family by: its rules and its matching
// take letters in either case and blanks anywhere as the same family, so
// every spelling that differs only so has the same key. (Only ASCII letters
// are folded, which fontconfig certainly folds alike.)
QString fontconfigKey(const QString &AFamily);

// The families a font name stands for as the toolkit reads it: cut at
// commas, each piece trimmed and without the quotes around it, and a
// foundry in brackets after a family split off ("Family [Foundry]").
// AFoundries, when given, gets each family's foundry, empty when none.
QStringList toolkitFamiliesOf(const QString &AName, QStringList *AFoundries = nullptr);

} // namespace qx::fonts
