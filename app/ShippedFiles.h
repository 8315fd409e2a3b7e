#pragma once
// The help pages and style sheets ship inside the program and are installed
// into the root folder's "Help" and "Styles" folders, where the user may
// change them. Names are looked up in any letter case, first in the root
// folder, then in the shipped copy.
#include <QList>
#include <QString>

namespace qx::app {

struct ShippedFolder {
    QString name;     // folder in the root folder
    QString resource; // resource folder of the shipped copy
    QString what;     // how messages name its files
};

const QList<ShippedFolder> &ShippedFolders();
const ShippedFolder &HelpFolder();
const ShippedFolder &StylesFolder();

// Creates APath (one level) when it is missing. False with the reason when
// it cannot.
bool EnsureFolder(const QString &APath, QString &AReason);

// Creates ATarget when missing and copies every shipped file it lacks into
// it (in any letter case), never replacing one. False with the reason of the
// first failure.
bool CopyMissingShippedFiles(const ShippedFolder &AFolder, const QString &ATarget, QString &AReason);

// True when AName names a file by itself: not empty, no separator, not "."
// or "..".
bool IsPlainFileName(const QString &AName);

// The path of the entry of AFolder named AName in any letter case (the exact
// spelling first); empty when there is none.
QString FindIgnoringCase(const QString &AFolder, const QString &AName);

// The file AName of a shipped folder: in AInstalled when there, else the
// shipped copy; empty when neither has it or AName is no plain file name.
QString FindShippedFile(const ShippedFolder &AFolder, const QString &AInstalled, const QString &AName);

} // namespace qx::app
