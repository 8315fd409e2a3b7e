#pragma once
// The system font provider: fontconfig's view of the installed fonts, with its
// own configuration loaded once when the provider is made.
#include "platform/fonts/FontProvider.h"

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
    // Subsetting is the stock one, which keeps no state.
    bool subsetsConcurrently() const override { return true; }

private:
    struct ConfigDeleter
    {
        void operator()(_FcConfig *config) const;
    };
    std::unique_ptr<_FcConfig, ConfigDeleter> m_config;
    mutable std::optional<QStringList> m_families;
};

} // namespace qx::fonts
