#include "platform/fonts/FontProvider.h"

#include "platform/core/Limits.h"

#include "platform/fonts/FontSubsetter.h"
#include "platform/fonts/FontconfigFontProvider.h"
#include "platform/fonts/FreeTypeMetrics.h"

#include <QFile>

namespace qx::fonts {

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
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0 || file.size() > limits::MaxFontFileBytes)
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
