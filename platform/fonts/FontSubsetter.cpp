/*
 * Builds font programs for embedding with HarfBuzz. subsetFontFace opens the requested face over
 * the caller's bytes, asks HarfBuzz for a subset keeping the listed code points under their
 * original glyph ids, and copies the result out. extractFontFace copies every table of one face of
 * a collection into a newly built face. Both open the face through openFace, which turns away
 * empty, oversized or out-of-range input. Both return owning copies made by serialize, so nothing
 * returned borrows HarfBuzz memory.
 */
#include "platform/fonts/FontSubsetter.h"

#include "platform/fonts/TrueTypeReader.h"

#include <hb-subset.h>
#include <hb.h>

#include <limits>
#include <memory>

namespace qx::fonts {

namespace {

// One deleter type for all three HarfBuzz object kinds, so a single HbPtr alias releases each with
// its matching destroy call.
struct HbDeleter
{
    void operator()(hb_blob_t *blob) const { hb_blob_destroy(blob); }
    void operator()(hb_face_t *face) const { hb_face_destroy(face); }
    void operator()(hb_subset_input_t *input) const { hb_subset_input_destroy(input); }
};
template <typename T>
using HbPtr = std::unique_ptr<T, HbDeleter>;

// The face, or null when file holds no such face. The blob borrows file's
// bytes, so the face must not outlive them.
HbPtr<hb_face_t> openFace(QByteArrayView file, uint32_t faceIndex)
{
    // hb_blob_create takes an unsigned int length, so a larger view would be cut short; it is
    // refused instead.
    if (file.isEmpty() || file.size() > std::numeric_limits<unsigned int>::max())
        return nullptr;
    const HbPtr<hb_blob_t> blob(hb_blob_create(file.data(), static_cast<unsigned int>(file.size()),
                                               HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    // Data HarfBuzz cannot read counts no faces, and a single font counts as one, so only index 0
    // passes for it.
    if (faceIndex >= hb_face_count(blob.get()))
        return nullptr;
    HbPtr<hb_face_t> face(hb_face_create(blob.get(), faceIndex));
    // HarfBuzz hands back an empty face rather than null for bytes it cannot parse; no glyphs is
    // how that shows.
    if (hb_face_get_glyph_count(face.get()) == 0)
        return nullptr;
    return face;
}

std::optional<QByteArray> serialize(hb_face_t *face)
{
    // For a subset or builder face this reference assembles the font file; the bytes are copied
    // because the blob is released on return.
    const HbPtr<hb_blob_t> blob(hb_face_reference_blob(face));
    unsigned int length = 0;
    const char *data = hb_blob_get_data(blob.get(), &length);
    if (!data || length == 0)
        return std::nullopt;
    return QByteArray(data, qsizetype(length));
}

} // namespace

std::optional<QByteArray> subsetFontFace(QByteArrayView file, uint32_t faceIndex,
                                         const QList<uint32_t> &unicodes)
{
    const auto face = openFace(file, faceIndex);
    if (!face)
        return std::nullopt;
    // The _or_fail variant gives null when allocation fails, instead of an inert object that would
    // subset nothing.
    const HbPtr<hb_subset_input_t> input(hb_subset_input_create_or_fail());
    if (!input)
        return std::nullopt;
    // The set belongs to input; code points the font does not map are simply not found and add no
    // glyphs.
    hb_set_t *keep = hb_subset_input_unicode_set(input.get());
    for (const uint32_t u : unicodes)
        hb_set_add(keep, u);
    // Content streams, widths and the ToUnicode map name glyphs by their ids in
    // the full font, so the subset must not renumber them.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
    const HbPtr<hb_face_t> subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset)
        return std::nullopt;
    return serialize(subset.get());
}

std::optional<QByteArray> extractFontFace(QByteArrayView file, uint32_t faceIndex)
{
    const auto face = openFace(file, faceIndex);
    if (!face)
        return std::nullopt;
    // A single font already is a font file of its own, so its bytes are copied unchanged.
    if (!isCollection(file))
        return QByteArray(file.data(), file.size());
    const HbPtr<hb_face_t> builder(hb_face_builder_create());
    unsigned int start = 0;
    hb_tag_t tags[32];
    // Tags are fetched 32 at a time: count goes in as the buffer's room and comes back as the
    // number written, and start moves past them until none are left.
    for (;;) {
        unsigned int count = std::size(tags);
        hb_face_get_table_tags(face.get(), start, &count, tags);
        if (count == 0)
            break;
        for (unsigned int i = 0; i < count; ++i) {
            const HbPtr<hb_blob_t> table(hb_face_reference_table(face.get(), tags[i]));
            // The builder takes its own reference to the table, so releasing ours at the end of
            // the iteration is fine.
            hb_face_builder_add_table(builder.get(), tags[i], table.get());
        }
        start += count;
    }
    // No tables at all means there is nothing to build a font from.
    if (start == 0)
        return std::nullopt;
    return serialize(builder.get());
}

} // namespace qx::fonts
