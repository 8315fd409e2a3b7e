#include "platform/core/SafeFile.h"

#include "platform/core/Error.h"
#include "platform/core/Progress.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

namespace {

[[noreturn]] void fileError(const char *AWhat, const QString &AFileName, const QString &AReason)
{
    throw Error(QStringLiteral("%1 \"%2\". %3")
                    .arg(QLatin1String(AWhat), QDir::toNativeSeparators(AFileName), AReason),
                AFileName);
}

// Closes a descriptor on every exit path.
class FileDescriptor {
public:
    explicit FileDescriptor(int AFd) : FFd(AFd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return FFd; }
    bool valid() const { return FFd >= 0; }
    // Closes now and reports the close's own failure (a delayed write error).
    int close()
    {
        const int fd = FFd;
        FFd = -1;
        return fd >= 0 ? ::close(fd) : 0;
    }

private:
    void reset()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }
    int FFd;
};

QByteArray encoded(const QString &AFileName)
{
    return QFile::encodeName(AFileName);
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

QString FileErrorReason(int AErrno)
{
    switch (AErrno) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("The disk is full.");
    case EFBIG:
        return QStringLiteral("The file is too large.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Permission denied.");
    case EROFS:
        return QStringLiteral("The disk is read-only.");
    case ENOENT:
        return QStringLiteral("No such file or folder.");
    case EISDIR:
        return QStringLiteral("It is a folder.");
    case EIO:
        return QStringLiteral("Input/output error.");
    default:
        return QString::fromLocal8Bit(std::strerror(AErrno)) + QLatin1Char('.');
    }
}

QByteArray ReadWholeFile(const QString &AFileName, qint64 AMaxBytes)
{
    // Non-blocking, so that opening a FIFO without a writer does not wait.
    FileDescriptor fd(::open(encoded(AFileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        fileError("Cannot open file", AFileName, FileErrorReason(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        fileError("Cannot open file", AFileName, FileErrorReason(errno));
    if (!S_ISREG(info.st_mode))
        fileError("Cannot open file", AFileName, QStringLiteral("It is not a regular file."));
    if (info.st_size > AMaxBytes)
        fileError("Cannot open file", AFileName,
                  QStringLiteral("It is larger than %1 MB.").arg(AMaxBytes >> 20));

    // Read straight into the buffer: appending chunks would copy what was
    // read before on every chunk.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            // The file grows while it is read.
            if (used > AMaxBytes)
                fileError("Cannot read file", AFileName,
                          QStringLiteral("It is larger than %1 MB.").arg(AMaxBytes >> 20));
            bytes.resize(std::min<qint64>(AMaxBytes + 1, std::max<qint64>(used * 2, 65536)));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + used, size_t(bytes.size() - used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fileError("Cannot read file", AFileName, FileErrorReason(errno));
        }
        if (n == 0)
            break;
        used += n;
    }
    if (used > AMaxBytes)
        fileError("Cannot read file", AFileName, QStringLiteral("It is larger than %1 MB.").arg(AMaxBytes >> 20));
    bytes.truncate(used);
    return bytes;
}

int FileNameLimit(const QString &AFolder)
{
    const long limit = ::pathconf(encoded(AFolder).constData(), _PC_NAME_MAX);
    return limit > 0 ? int(std::min<long>(limit, INT_MAX)) : NAME_MAX;
}

QString FitFileName(const QString &AStem, const QString &AExtension, int AMaxBytes)
{
    qsizetype room = AMaxBytes - AExtension.toUtf8().size();
    qsizetype kept = 0;
    while (kept < AStem.size()) {
        const qsizetype units =
            AStem[kept].isHighSurrogate() && kept + 1 < AStem.size() && AStem[kept + 1].isLowSurrogate() ? 2 : 1;
        const qsizetype bytes = QStringView(AStem).mid(kept, units).toUtf8().size();
        if (bytes > room)
            break;
        room -= bytes;
        kept += units;
    }
    return AStem.left(kept) + AExtension;
}

QByteArray TemporaryNameTemplate(const QString &AFileName)
{
    const QFileInfo target(AFileName);
    const QByteArray folder = encoded(target.absolutePath());
    QByteArray name = encoded(target.fileName());
    // "." + name + ".XXXXXX" must fit: a long name is cut, never inside a
    // UTF-8 sequence. The random part keeps cut names apart.
    const qsizetype room = std::max<qsizetype>(qsizetype(FileNameLimit(target.absolutePath())) - 8, 0);
    if (name.size() > room) {
        qsizetype cut = room;
        while (cut > 0 && (uchar(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.truncate(cut);
    }
    return folder + '/' + '.' + name + ".XXXXXX";
}

namespace {

// Writes to a descriptor, gathering small writes into pieces of up to a
// mebibyte, and keeps the errno of the first write that failed; later
// writes are refused.
class DescriptorDevice final : public QIODevice {
public:
    explicit DescriptorDevice(int AFd) : FFd(AFd)
    {
        FHeld.reserve(HeldBytes);
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    // The errno of the first write that failed, or 0.
    int error() const { return FErrno; }
    // Writes what is still held; the errno of the failure, or 0.
    int finish()
    {
        writeHeld();
        return FErrno;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *AData, qint64 ASize) override
    {
        if (FErrno != 0)
            return -1;
        if (FHeld.size() + ASize < HeldBytes) {
            FHeld.append(AData, ASize);
            return ASize;
        }
        writeHeld();
        writeAll(AData, ASize);
        return FErrno != 0 ? -1 : ASize;
    }

private:
    static constexpr qsizetype HeldBytes = qsizetype(1) << 20;

    void writeHeld()
    {
        writeAll(FHeld.constData(), FHeld.size());
        FHeld.resize(0); // keeps its room
    }

    void writeAll(const char *AData, qint64 ASize)
    {
        while (ASize > 0 && FErrno == 0) {
            const ssize_t n = ::write(FFd, AData, size_t(ASize));
            if (n < 0) {
                if (errno != EINTR)
                    FErrno = errno;
                continue;
            }
            AData += n;
            ASize -= n;
        }
    }

    int FFd;
    int FErrno = 0;
    QByteArray FHeld;
};

} // namespace

StagedFile::StagedFile(const QString &AFileName, const QByteArray &ABytes, int APermissions)
    : FFileName(AFileName)
{
    Stage(APermissions, [&](QIODevice &ADevice) { ADevice.write(ABytes); });
}

StagedFile::StagedFile(const QString &AFileName, const std::function<void(QIODevice &)> &AWrite, int APermissions)
    : FFileName(AFileName)
{
    Stage(APermissions, AWrite);
}

void StagedFile::Stage(int APermissions, const std::function<void(QIODevice &)> &AWrite)
{
    FTempName = TemporaryNameTemplate(FFileName);
    FileDescriptor fd(::mkostemp(FTempName.data(), O_CLOEXEC));
    if (!fd.valid()) {
        FTempName.clear();
        fileError("Cannot create file", FFileName, FileErrorReason(errno));
    }
    // The destructor of an object whose constructor throws never runs.
    auto removeTemporary = [&] {
        ::unlink(FTempName.constData());
        FTempName.clear();
    };
    auto fail = [&](int AErrno) {
        removeTemporary();
        fileError("Cannot create file", FFileName, FileErrorReason(AErrno));
    };

    // The new file keeps the mode of the one it replaces, or gets the usual
    // mode for new files; credentials files ask for their own.
    mode_t mode = 0666 & ~currentUmask();
    struct stat old {};
    if (::stat(encoded(FFileName).constData(), &old) == 0)
        mode = old.st_mode & 07777;
    if (APermissions != -1)
        mode = mode_t(APermissions);
    if (::fchmod(fd.get(), mode) != 0)
        fail(errno);

    DescriptorDevice device(fd.get());
    try {
        AWrite(device);
    } catch (...) {
        // A writer that gave up because the file refused its bytes is told
        // by the file's own reason (disk full, file too large); any other
        // failure (a cancel) goes on as it is, nothing more written.
        if (const int failed = device.error(); failed != 0)
            fail(failed);
        removeTemporary();
        throw;
    }
    if (const int failed = device.finish(); failed != 0)
        fail(failed);
    if (::fsync(fd.get()) != 0)
        fail(errno);
    if (fd.close() != 0)
        fail(errno);
    NoteProgress();
}

StagedFile::StagedFile(StagedFile &&AOther) noexcept
    : FFileName(std::move(AOther.FFileName)), FTempName(std::move(AOther.FTempName))
{
    AOther.FTempName.clear();
}

StagedFile::~StagedFile()
{
    if (!FTempName.isEmpty())
        ::unlink(FTempName.constData());
}

void StagedFile::commit()
{
    if (FTempName.isEmpty())
        return;
    if (::rename(FTempName.constData(), encoded(FFileName).constData()) != 0)
        fileError("Cannot create file", FFileName, FileErrorReason(errno));
    FTempName.clear();

    // The rename itself lasts only once the folder is synced. The file is in
    // place by now, so a folder that cannot be synced is not an error.
    FileDescriptor dir(
        ::open(encoded(QFileInfo(FFileName).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
    // Syncs wait for the disk: a save of many files (a page and its
    // pictures) tells whoever shows progress that it goes on.
    NoteProgress();
}

void WriteFileAtomically(const QString &AFileName, const QByteArray &ABytes, int APermissions)
{
    StagedFile(AFileName, ABytes, APermissions).commit();
}

void WriteFileAtomically(const QString &AFileName, const std::function<void(QIODevice &)> &AWrite,
                         int APermissions)
{
    StagedFile(AFileName, AWrite, APermissions).commit();
}

} // namespace qx
