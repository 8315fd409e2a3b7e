#pragma once
// A zip archive in memory, read through libzip. Each entry's size, and how
// many times its packed size that is, are checked against limits before it
// is inflated, and inflating stops where the entry's stated size ends, so a
// small archive never grows into more memory than the limits allow.
#include <QByteArray>
#include <QString>

#include <optional>

struct zip;

namespace qx::workbook {

class ZipArchive
{
public:
    // Raises PackageError when bytes are no zip archive.
    explicit ZipArchive(QByteArray bytes);
    ~ZipArchive();

    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // The inflated entry of that name (letter case ignored), nullopt when
    // there is none. Raises PackageError when it states more than maxBytes
    // or more than limits::MaxWorkbookPartRatio times its packed size,
    // inflates to more than it states, or is damaged.
    std::optional<QByteArray> read(const QString &name, qint64 maxBytes) const;

private:
    QByteArray m_bytes; // libzip reads from here; it must outlive m_archive
    zip *m_archive = nullptr;
};

} // namespace qx::workbook
