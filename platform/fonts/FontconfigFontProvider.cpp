/*
 * Answers the font provider's questions from the process's fontconfig configuration.
 * installedFamilies lists every family name of every face once. matchFace runs a family, weight
 * and slant request through the configuration's substitution and matching to a file and face
 * index. substituteFamily reports the first family of the face fontconfig would pick for a name.
 * substituteFamily keeps its answers per name under a lock, and through FamilySubstitutes it
 * matches only once for all the names no rule mentions. Each lookup returns nothing when no
 * configuration reference was obtained.
 */
#include "platform/fonts/FontconfigFontProvider.h"
#include "platform/fonts/FamilySubstitutes.h"

#include <QFile>
#include <QSet>

#include <fontconfig/fontconfig.h>

namespace qx::fonts {

namespace {

struct PatternDeleter
{
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8 *utf8(const QByteArray &text)
{
    return reinterpret_cast<const FcChar8 *>(text.constData());
}

} // namespace

// Drops the reference taken in the constructor; the configuration itself goes only when its last
// reference does.
void FontconfigFontProvider::ConfigDeleter::operator()(_FcConfig *config) const
{
    FcConfigDestroy(config);
}

// The process's own configuration, shared with the toolkit's font
// database: loading it is most of the cost of starting fontconfig, and
// a configuration of our own would load the same files again.
FontconfigFontProvider::FontconfigFontProvider() : m_config(FcConfigReference(nullptr))
{
}

FontconfigFontProvider::~FontconfigFontProvider() = default;

QStringList FontconfigFontProvider::installedFamilies() const
{
    // The first call's list is kept and returned from then on, so fonts installed later are not
    // listed.
    if (m_families)
        return *m_families;
    QStringList families;
    if (m_config) {
        const PatternPtr all(FcPatternCreate());
        // An empty pattern matches every face, and the object set limits what is listed to the
        // family names.
        FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet *faces = FcFontList(m_config.get(), all.get(), objects);
        FcObjectSetDestroy(objects);
        QSet<QString> seen;
        for (int i = 0; faces && i < faces->nfont; ++i) {
            FcChar8 *name = nullptr;
            // n walks a face's several family names; duplicates are dropped only when spelled
            // exactly alike, so two spellings differing in case both stay.
            for (int n = 0; FcPatternGetString(faces->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n) {
                const QString family = QString::fromUtf8(reinterpret_cast<const char *>(name));
                if (!seen.contains(family)) {
                    seen.insert(family);
                    families.append(family);
                }
            }
        }
        if (faces)
            FcFontSetDestroy(faces);
    }
    families.sort(Qt::CaseInsensitive);
    m_families = families;
    return families;
}

std::optional<FontFaceLocation> FontconfigFontProvider::matchFace(const FontRequest &request) const
{
    if (!m_config)
        return std::nullopt;
    const PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, utf8(request.family.toUtf8()));
    // Converts the OpenType scale to fontconfig's: 400 becomes FC_WEIGHT_REGULAR, 700
    // FC_WEIGHT_BOLD.
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(request.weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Substitution then defaults, in the order substituted() in FamilySubstitutes uses, so both
    // see the same rules at work.
    FcConfigSubstitute(m_config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const PatternPtr match(FcFontMatch(m_config.get(), pattern.get(), &result));
    if (!match)
        return std::nullopt;
    FcChar8 *file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    int index = 0;
    // When the match names no index, index stays 0; an index of 0x20003 gives face 3.
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    // The bits above the lowest 16 name an instance of a variable font, not a face.
    return FontFaceLocation{QFile::decodeName(reinterpret_cast<const char *>(file)),
                            uint32_t(index) & 0xFFFFu};
}

std::optional<QString> FontconfigFontProvider::substituteFamily(const QString &family) const
{
    if (!m_config)
        return std::nullopt;
    // Guards both m_substitutes and m_defaultFamily, which every caller shares.
    const std::lock_guard lock(m_substitutesLock);
    if (const auto kept = m_substitutes.constFind(family); kept != m_substitutes.cend())
        return *kept;
    // A name no rule mentions gets the configuration's defaults, as every
    // other such name does: one match serves them all, and a document may
    // name thousands.
    std::optional<QString> shown;
    if (substitutedLikeAnyName(family)) {
        // Matched on the first such name and reused for each later one.
        if (!m_defaultFamily)
            m_defaultFamily = matchedFamily(unmentionedFamilyName());
        shown = *m_defaultFamily;
    } else {
        shown = matchedFamily(family);
    }
    // The store is bounded by emptying it all at MaxSubstitutesKept, not by dropping single
    // entries.
    if (m_substitutes.size() >= MaxSubstitutesKept)
        m_substitutes.clear();
    // A nullopt answer is kept as well, so a name that matched nothing is not matched again.
    m_substitutes.insert(family, shown);
    return shown;
}

// Uses m_config without checking it, so it relies on substituteFamily having done so; the answer
// is the first family name of the best match.
std::optional<QString> FontconfigFontProvider::matchedFamily(const QString &family) const
{
    const PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, utf8(family.toUtf8()));
    FcConfigSubstitute(m_config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const PatternPtr match(FcFontMatch(m_config.get(), pattern.get(), &result));
    FcChar8 *name = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &name) != FcResultMatch)
        return std::nullopt;
    return QString::fromUtf8(reinterpret_cast<const char *>(name));
}

} // namespace qx::fonts
