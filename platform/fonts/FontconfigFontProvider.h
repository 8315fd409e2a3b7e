#pragma once
// The system font provider: fontconfig's view of the installed fonts, with its
// own configuration loaded once when the provider is made.
#include "platform/fonts/FontProvider.h"

#include <QHash>

#include <mutex>

struct _FcConfig;

namespace qx::fonts {

class FontconfigFontProvider final : public FontProvider
{
public:
    FontconfigFontProvider();
    ~FontconfigFontProvider() override;
    FontconfigFontProvider(const FontconfigFontProvider &) = delete;
    FontconfigFontProvider &operator=(const FontconfigFontProvider &) = delete;

    // Listed once and kept: fonts installed while the program runs are not seen.
    QStringList installedFamilies() const override;
    std::optional<FontFaceLocation> matchFace(const FontRequest &request) const override;
    // The family of fontconfig's best match, as the toolkit's font database
    // asks for a family: what the editor shows.
    std::optional<QString> substituteFamily(const QString &family) const override;
    // Subsetting is the stock one, which keeps no state.
    bool subsetsConcurrently() const override { return true; }

private:
    struct ConfigDeleter
    {
        void operator()(_FcConfig *config) const;
    };
    std::unique_ptr<_FcConfig, ConfigDeleter> m_config;
    mutable std::optional<QStringList> m_families;
    // substituteFamily's answers: the configuration is loaded once, so an
    // answer holds while the provider lives. Names come from documents: what
    // is kept starts again rather than grows without bound.
    static constexpr qsizetype MaxSubstitutesKept = 4096;
    mutable std::mutex m_substitutesLock;
    mutable QHash<QString, std::optional<QString>> m_substitutes;
    // The family shown for every name no rule of the configuration mentions.
    mutable std::optional<std::optional<QString>> m_defaultFamily;

    std::optional<QString> matchedFamily(const QString &family) const;
};

} // namespace qx::fonts
