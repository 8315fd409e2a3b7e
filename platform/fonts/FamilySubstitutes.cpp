#include "platform/fonts/FamilySubstitutes.h"

#include <fontconfig/fontconfig.h>

#include <QByteArray>

#include <memory>
#include <vector>

namespace qx::fonts {

namespace {

struct PatternDeleter
{
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// AFamily with what fontconfig's rules put after it, as the toolkit's font
// database asks for it (the pattern substituted, then its defaults filled
// in).
PatternPtr substituted(const QString &AFamily)
{
    PatternPtr pattern(FcPatternCreate());
    const QByteArray name = AFamily.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

// The families after the name no rule mentions.
std::vector<QByteArray> unmentionedSubstitutes()
{
    const PatternPtr pattern = substituted(unmentionedFamilyName());
    std::vector<QByteArray> families;
    FcChar8 *family = nullptr;
    for (int n = 1; FcPatternGetString(pattern.get(), FC_FAMILY, n, &family) == FcResultMatch; ++n)
        families.emplace_back(reinterpret_cast<const char *>(family));
    return families;
}

} // namespace

QString unmentionedFamilyName()
{
    return QStringLiteral("Qx Family Nobody Names");
}

bool substitutedLikeAnyName(const QString &AFamily)
{
    // The configuration is the process's, loaded once: what it adds after
    // a name no rule mentions does not change while the program runs.
    static const std::vector<QByteArray> unmentioned = unmentionedSubstitutes();
    const PatternPtr pattern = substituted(AFamily);
    FcChar8 *family = nullptr;
    size_t n = 0;
    for (; FcPatternGetString(pattern.get(), FC_FAMILY, int(n + 1), &family) == FcResultMatch; ++n)
        if (n >= unmentioned.size() || unmentioned[n] != reinterpret_cast<const char *>(family))
            return false;
    return n == unmentioned.size();
}

} // namespace qx::fonts
