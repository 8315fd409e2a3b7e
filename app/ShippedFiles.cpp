/*
 * Lists the two resource folders that ship with the program and installs them: EnsureFolder
 * creates a missing target, then CopyMissingShippedFiles walks the resource folder and writes each
 * file the target lacks. The lookups try the exact spelling first, then compare every entry of the
 * folder case-insensitively. FindShippedFile asks the installed folder before the resource copy.
 */
#include "app/ShippedFiles.h"

#include "platform/core/Error.h"
#include "platform/core/SafeFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace qx::app {

const QList<ShippedFolder> &ShippedFolders()
{
    static const QList<ShippedFolder> folders = {
        {QStringLiteral("Help"), QStringLiteral(":/help"), QStringLiteral("help pages")},
        {QStringLiteral("Styles"), QStringLiteral(":/styles"), QStringLiteral("styles")},
    };
    return folders;
}

const ShippedFolder &HelpFolder()
{
    // HelpFolder and StylesFolder index this list, so its order is theirs: Help first, Styles
    // second.
    return ShippedFolders()[0];
}

const ShippedFolder &StylesFolder()
{
    return ShippedFolders()[1];
}

bool EnsureFolder(const QString &APath, QString &AReason)
{
    const QFileInfo info(APath);
    if (info.isDir())
        return true;
    if (info.exists()) {
        AReason = QStringLiteral("A file of that name is in the way.");
        return false;
    }
    // errno is cleared so that a failed mkdir that sets no error code reports EACCES rather than a
    // value left by an earlier call.
    errno = 0;
    if (QDir().mkdir(APath))
        return true;
    AReason = FileErrorReason(errno != 0 ? errno : EACCES);
    return false;
}

bool CopyMissingShippedFiles(const ShippedFolder &AFolder, const QString &ATarget, QString &AReason)
{
    if (!EnsureFolder(ATarget, AReason))
        return false;
    QDirIterator shipped(AFolder.resource, QDir::Files);
    while (shipped.hasNext()) {
        shipped.next();
        const QString name = shipped.fileName();
        // A file already there under any spelling is kept as the user left it, e.g. "index.htm"
        // when "Index.htm" ships.
        if (!FindIgnoringCase(ATarget, name).isEmpty())
            continue;
        QFile source(shipped.filePath());
        if (!source.open(QIODevice::ReadOnly)) {
            AReason = source.errorString();
            return false;
        }
        // A write that throws stops the copy there; the files written before it stay in the
        // target.
        try {
            WriteFileAtomically(QDir(ATarget).filePath(name), source.readAll());
        } catch (const Error &e) {
            AReason = e.message();
            return false;
        }
    }
    return true;
}

bool IsPlainFileName(const QString &AName)
{
    return !AName.isEmpty() && AName != QLatin1String(".") && AName != QLatin1String("..")
           && !AName.contains(QLatin1Char('/')) && !AName.contains(QLatin1Char('\\'))
           && !AName.contains(QChar(0));
}

QString FindIgnoringCase(const QString &AFolder, const QString &AName)
{
    // Rejecting separators, "." and ".." keeps the lookup inside AFolder.
    if (!IsPlainFileName(AName))
        return {};
    const QDir dir(AFolder);
    if (QFileInfo::exists(dir.filePath(AName)))
        return dir.filePath(AName);
    // Folders and hidden entries are listed too, so a folder of that name is found;
    // FindShippedFile then passes over it.
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (entry.compare(AName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QString FindShippedFile(const ShippedFolder &AFolder, const QString &AInstalled, const QString &AName)
{
    QString path = FindIgnoringCase(AInstalled, AName);
    // A path that is a folder falls through to the shipped copy as if nothing were installed.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        path = FindIgnoringCase(AFolder.resource, AName);
    return path;
}

} // namespace qx::app
