#pragma once
// A font provider with a fixed set of families, for tests of code that asks
// for fonts by the names a Windows desktop has. "Arial", "Tahoma" and "SimSun"
// stand on fonts the test setup installs (Liberation Sans, DejaVu Sans, face 0
// of WenQuanYi Micro Hei); tests add families of their own, also fonts built
// in memory. An unknown family matches "Arial", as a desktop substitutes a
// default.
#include "TestFonts.h"
#include "platform/fonts/FontProvider.h"

#include <QMap>

#include <tuple>

namespace qx::fonts::testing {

class FakeFontProvider : public FontProvider
{
public:
    FakeFontProvider()
    {
        addStyledFamily("Arial", kLiberationDir, "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                        "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf");
        addStyledFamily("Tahoma", kDejaVuDir, "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                        "DejaVuSans-BoldOblique.ttf");
        addFamily("SimSun", {kWqyCollection, 0});
    }

    // One face for every weight and slant.
    void addFamily(const QString &family, const FontFaceLocation &face)
    {
        for (int style = 0; style < 4; ++style)
            m_faces[key(family, style & 1, style & 2)] = face;
    }

    // A family served from bytes made by the test, with the metrics given.
    void addMemoryFont(const QString &family, const QByteArray &bytes, uint32_t faceIndex = 0,
                       std::optional<FontFaceMetrics> metrics = FontFaceMetrics{})
    {
        const QString path = "memory:" + family;
        m_memoryFiles[path] = {bytes, metrics};
        addFamily(family, {path, faceIndex});
    }

    // A file that cannot be read.
    void addUnreadableFamily(const QString &family) { addFamily(family, {"/nonexistent/" + family + ".ttf", 0}); }

    QStringList installedFamilies() const override
    {
        QStringList families;
        for (auto it = m_faces.keyBegin(); it != m_faces.keyEnd(); ++it)
            if (!families.contains(std::get<0>(*it)))
                families.append(std::get<0>(*it));
        return families;
    }

    std::optional<FontFaceLocation> matchFace(const FontRequest &request) const override
    {
        const auto it = m_faces.find(key(request.family, request.weight >= 600, request.italic));
        if (it != m_faces.end())
            return *it;
        return m_faces.value(key("Arial", request.weight >= 600, request.italic));
    }

    std::optional<FontFaceMetrics> faceMetrics(const FontFaceLocation &face) const override
    {
        const auto it = m_memoryFiles.find(face.filePath);
        return it != m_memoryFiles.end() ? it->metrics : FontProvider::faceMetrics(face);
    }

    std::optional<QByteArray> readFontFile(const FontFaceLocation &face) const override
    {
        ++readCount;
        const auto it = m_memoryFiles.find(face.filePath);
        return it != m_memoryFiles.end() ? std::optional(it->bytes) : FontProvider::readFontFile(face);
    }

    std::optional<QByteArray> subsetFace(QByteArrayView file, uint32_t faceIndex,
                                         const QList<uint32_t> &unicodes) const override
    {
        ++subsetCount;
        lastSubsetCodes = unicodes;
        if (failSubsetting)
            return std::nullopt;
        return FontProvider::subsetFace(file, faceIndex, unicodes);
    }

    bool failSubsetting = false;
    mutable int readCount = 0;
    mutable int subsetCount = 0;
    mutable QList<uint32_t> lastSubsetCodes;

private:
    struct MemoryFile
    {
        QByteArray bytes;
        std::optional<FontFaceMetrics> metrics;
    };
    using Key = std::tuple<QString, bool, bool>;

    static Key key(const QString &family, bool bold, bool italic) { return {family, bold, italic}; }

    void addStyledFamily(const QString &family, const QString &dir, const QString &regular, const QString &bold,
                         const QString &italic, const QString &boldItalic)
    {
        m_faces[key(family, false, false)] = {dir + regular, 0};
        m_faces[key(family, true, false)] = {dir + bold, 0};
        m_faces[key(family, false, true)] = {dir + italic, 0};
        m_faces[key(family, true, true)] = {dir + boldItalic, 0};
    }

    QMap<Key, FontFaceLocation> m_faces;
    QMap<QString, MemoryFile> m_memoryFiles;
};

} // namespace qx::fonts::testing
