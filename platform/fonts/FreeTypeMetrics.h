#pragma once
// Outline metrics of one face read with FreeType, in thousandths of the em.
#include "platform/fonts/FontProvider.h"

namespace qx::fonts {

// nullopt when the file cannot be opened as a font or the face is not scalable.
std::optional<FontFaceMetrics> readFaceMetrics(const FontFaceLocation &face);

} // namespace qx::fonts
