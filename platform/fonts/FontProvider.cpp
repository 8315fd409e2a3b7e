#include "platform/fonts/FontProvider.h"

#include "platform/core/Limits.h"

#include "platform/fonts/FontSubsetter.h"
#include "platform/fonts/FontconfigFontProvider.h"
#include "platform/fonts/FreeTypeMetrics.h"

#include <QFile>

#include <unordered_map>

namespace qx::fonts {

// A font program is several megabytes (a CJK collection five), of which an
// export reads the character map, the widths and the outlines it keeps:
// copying the file in costs a page fault per 4 KiB and the copy itself.
// Mapped files stay until the provider goes, as the font files a desktop
// font service opens do; each file is mapped once.
struct MappedFile
{
    std::unique_ptr<QFile> file; // unmaps when it goes
    const uchar *bytes = nullptr;
    qint64 size = 0;
};

struct FontProvider::MappedFiles
{
    std::unordered_map<QString, std::unique_ptr<MappedFile>> files;
};

FontProvider::FontProvider() : m_mapped(std::make_unique<MappedFiles>())
{
}

FontProvider::~FontProvider() = default;

bool FontProvider::isFamilyInstalled(const QString &family) const
{
    return installedFamilies().contains(family, Qt::CaseInsensitive);
}

std::optional<QString> FontProvider::substituteFamily(const QString &) const
{
    return std::nullopt;
}

std::optional<FontFaceMetrics> FontProvider::faceMetrics(const FontFaceLocation &face) const
{
    return readFaceMetrics(face);
}

std::optional<QByteArray> FontProvider::readFontFile(const FontFaceLocation &face) const
{
    const std::lock_guard lock(m_mappedLock);
    auto known = m_mapped->files.find(face.filePath);
    if (known == m_mapped->files.end()) {
        auto file = std::make_unique<QFile>(face.filePath);
        if (!file->open(QIODevice::ReadOnly) || file->size() <= 0 || file->size() > limits::MaxFontFileBytes)
            return std::nullopt;
        const qint64 size = file->size();
        const uchar *bytes = file->map(0, size);
        if (!bytes) {
            // Not a file that can be mapped (a pipe, a file system without
            // mappings): the bytes are copied in as before.
            QByteArray copy = file->readAll();
            if (copy.size() != size)
                return std::nullopt;
            return copy;
        }
        MappedFile entry{std::move(file), bytes, size};
        known = m_mapped->files.emplace(face.filePath, std::make_unique<MappedFile>(std::move(entry))).first;
    }
    const MappedFile &mapped = *known->second;
    return QByteArray::fromRawData(reinterpret_cast<const char *>(mapped.bytes), qsizetype(mapped.size));
}

std::optional<QByteArray> FontProvider::subsetFace(QByteArrayView file, uint32_t faceIndex,
                                                   const QList<uint32_t> &unicodes) const
{
    return subsetFontFace(file, faceIndex, unicodes);
}

std::shared_ptr<FontProvider> systemFontProvider()
{
    static const std::shared_ptr<FontProvider> provider = std::make_shared<FontconfigFontProvider>();
    return provider;
}

} // namespace qx::fonts
