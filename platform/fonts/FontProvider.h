#pragma once
// The platform's font services as the PDF writer needs them: which families are
// installed, which installed face best matches a family, weight and slant, that
// face's metrics and bytes, and cutting a font program down to the characters
// a document uses.
//
// The system implementation (systemFontProvider) matches with fontconfig,
// measures with FreeType and subsets with HarfBuzz. Tests and callers that
// need a fixed set of families derive their own provider and map family names
// to font files of their choice.
//
// "Installed": a family counts as installed when fontconfig lists a face that
// carries exactly that family name (any of the face's family names, letter
// case ignored). Matching, by contrast, always finds some face, as a desktop
// font service substitutes a default for an unknown family.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace qx::fonts {

struct FontRequest
{
    QString family;     // the whole name; no length limit applies
    int weight = 400;   // OpenType scale: 400 regular, 700 bold
    bool italic = false;
};

// One face of a font file; faceIndex selects the face of a collection and is 0
// for a single font.
struct FontFaceLocation
{
    QString filePath;
    uint32_t faceIndex = 0;
    friend bool operator==(const FontFaceLocation &, const FontFaceLocation &) = default;
};

// Outline metrics scaled to an em of 1000 (thousandths of the em).
struct FontFaceMetrics
{
    int capHeight = 0;
    int ascent = 0;
    int descent = 0;   // below the baseline, so usually negative
    int boxLeft = 0;
    int boxTop = 0;
    int boxRight = 0;
    int boxBottom = 0;
    int italicAngle = 0; // degrees, counter-clockwise from vertical (negative for a rightward slant)
    bool fixedPitch = false;
    bool trueType = false; // the face has 'glyf' outlines (a CFF-based face has not)
    bool openTypeCff = false; // the face is an OpenType font with 'CFF ' outlines
};

class FontProvider
{
public:
    FontProvider();
    virtual ~FontProvider();
    FontProvider(const FontProvider &) = delete;
    FontProvider &operator=(const FontProvider &) = delete;

    // Every family name of every installed face.
    virtual QStringList installedFamilies() const = 0;
    // See the rule at the top of this header.
    virtual bool isFamilyInstalled(const QString &family) const;
    // The installed face that best matches; nullopt when there is none at all.
    virtual std::optional<FontFaceLocation> matchFace(const FontRequest &request) const = 0;
    // The family the font service shows in place of one that is not
    // installed (a metric-compatible family, or its default); nullopt when
    // it names none. The stock implementation names none.
    virtual std::optional<QString> substituteFamily(const QString &family) const;

    // The face's outline metrics; nullopt when it has none (not a scalable
    // font, or the file cannot be opened).
    virtual std::optional<FontFaceMetrics> faceMetrics(const FontFaceLocation &face) const;
    // The whole file the face lives in (the whole collection for a face of
    // one); nullopt when it cannot be read. The stock implementation maps the
    // file read-only and keeps it mapped while the provider lives, so only
    // the pages a caller reads are loaded: the bytes it returns borrow that
    // mapping and must not be used once the provider is gone.
    virtual std::optional<QByteArray> readFontFile(const FontFaceLocation &face) const;
    // Face faceIndex of file cut down to the given characters, glyph ids kept;
    // nullopt on failure.
    virtual std::optional<QByteArray> subsetFace(QByteArrayView file, uint32_t faceIndex,
                                                 const QList<uint32_t> &unicodes) const;
    // Whether subsetFace may run on several threads at once: true when it
    // touches no state of the provider's (the stock implementation).
    virtual bool subsetsConcurrently() const { return false; }

private:
    struct MappedFiles;
    mutable std::mutex m_mappedLock;
    std::unique_ptr<MappedFiles> m_mapped;
};

// The process's fontconfig-backed provider, made on first use.
std::shared_ptr<FontProvider> systemFontProvider();

} // namespace qx::fonts
