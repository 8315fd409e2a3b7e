#include "platform/fonts/FontProvider.h"

#include "platform/fonts/FontSubsetter.h"
#include "platform/fonts/FontconfigFontProvider.h"
#include "platform/fonts/FreeTypeMetrics.h"

#include <QFile>

namespace qx::fonts {

namespace {
// Beyond the largest collections shipped by desktop systems; a bigger file is
// refused rather than read into memory.
constexpr qint64 kMaxFontFileSize = qint64(256) * 1024 * 1024;
} // namespace

FontProvider::~FontProvider() = default;

bool FontProvider::isFamilyInstalled(const QString &family) const
{
    return installedFamilies().contains(family, Qt::CaseInsensitive);
}

std::optional<FontFaceMetrics> FontProvider::faceMetrics(const FontFaceLocation &face) const
{
    return readFaceMetrics(face);
}

std::optional<QByteArray> FontProvider::readFontFile(const FontFaceLocation &face) const
{
    QFile file(face.filePath);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0 || file.size() > kMaxFontFileSize)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        return std::nullopt;
    return bytes;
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
