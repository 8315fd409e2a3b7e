/*
 * Opens a zip archive held in memory and inflates single entries from it. The constructor wraps
 * m_bytes in a libzip buffer source and opens it read-only, so m_bytes must stay unchanged while
 * m_archive lives. read locates the entry, checks its stated size and packing ratio, then inflates
 * it in chunks into a buffer of exactly that size, raising PackageError on any failure.
 */
#include "platform/workbook/ZipArchive.h"

#include "platform/core/Limits.h"
#include "platform/workbook/PackageError.h"

#include <zip.h>

#include <algorithm>
#include <memory>

namespace qx::workbook {

namespace {

// Builds a libzip error from the code only to copy out its message, then releases it.
QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Closes an opened entry on every way out of read, including each throw after zip_fopen_index.
struct FileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

} // namespace

ZipArchive::ZipArchive(QByteArray bytes) : m_bytes(std::move(bytes))
{
    zip_error_t error;
    zip_error_init(&error);
    // The final 0 tells libzip not to free the data, which m_bytes keeps owning.
    zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (!source) {
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw PackageError(QStringLiteral("it is no zip package (%1).").arg(text));
    }
    m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_archive) {
        // A failed open leaves the source with the caller, so it is freed here before throwing.
        zip_source_free(source);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw PackageError(QStringLiteral("it is no zip package, or it is damaged (%1).").arg(text));
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive()
{
    if (m_archive)
        zip_discard(m_archive);
}

std::optional<QByteArray> ZipArchive::read(const QString &name, qint64 maxBytes) const
{
    const QByteArray entryName = name.toUtf8();
    const zip_int64_t index = zip_name_locate(m_archive, entryName.constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Without a known size no buffer can be sized and no limit checked, so the entry counts as
    // unreadable.
    if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw PackageError(QStringLiteral("the part \"%1\" cannot be read.").arg(name));
    if (stat.size > zip_uint64_t(maxBytes))
        throw PackageError(QStringLiteral("the part \"%1\" inflates to %2 bytes, more than the limit of %3 bytes.")
                               .arg(name)
                               .arg(stat.size)
                               .arg(maxBytes));
    // The packed size counts only as far as the archive holds bytes, so a
    // header that overstates it buys no room.
    const qint64 packed = (stat.valid & ZIP_STAT_COMP_SIZE)
                              ? qint64(std::min<zip_uint64_t>(stat.comp_size, zip_uint64_t(m_bytes.size())))
                              : qint64(m_bytes.size());
    // Parts up to WorkbookPartRatioFreeBytes skip the ratio test. With a ratio limit of 100, a
    // part stating 50,000,000 bytes needs at least 500,000 packed bytes, so 400,000 fails.
    if (qint64(stat.size) > qx::limits::WorkbookPartRatioFreeBytes
        && qint64(stat.size) / qx::limits::MaxWorkbookPartRatio > packed)
        throw PackageError(QStringLiteral("the part \"%1\" inflates to %2 bytes from %3, more than %4 times its "
                                          "packed size.")
                               .arg(name)
                               .arg(stat.size)
                               .arg(packed)
                               .arg(qx::limits::MaxWorkbookPartRatio));

    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(m_archive, zip_uint64_t(index), 0));
    if (!file)
        throw PackageError(QStringLiteral("the part \"%1\" cannot be read (%2).")
                               .arg(name, zipErrorText(zip_error_code_zip(zip_get_error(m_archive)))));
    const qint64 size = qint64(stat.size);
    QByteArray data(size, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        // One byte of room past the stated size shows a part that lies.
        char spare;
        char *into = done < size ? data.data() + done : &spare;
        // At most 1 MiB goes in per call; once the buffer is full, a single byte is asked for into
        // spare.
        const zip_uint64_t want = done < size ? zip_uint64_t(std::min<qint64>(size - done, 1 << 20)) : 1;
        const zip_int64_t got = zip_fread(file.get(), into, want);
        if (got < 0)
            throw PackageError(QStringLiteral("the part \"%1\" is damaged (%2).")
                                   .arg(name, QString::fromLocal8Bit(zip_file_strerror(file.get()))));
        if (got == 0)
            break;
        // Only a byte that landed in spare gets here, because each request stops at the stated
        // size.
        if (done >= size)
            throw PackageError(QStringLiteral("the part \"%1\" inflates to more than its stated size.").arg(name));
        done += got;
    }
    // A stream that stops early leaves done short, for example 8 of a stated 10 bytes.
    if (done != size)
        throw PackageError(QStringLiteral("the part \"%1\" is shorter than its stated size.").arg(name));
    return data;
}

} // namespace qx::workbook
