#pragma once
// UTF-16 text from outside may hold a surrogate without its other half
// (RTF's \u words carry code units one at a time). Such a unit is no
// character: nothing can draw, measure or write it as one.
#include <QString>

namespace qx::text {

// Turns every surrogate that is not part of a pair into U+FFFD, as a decoder
// does with bytes that make no character; pairs stay as they are. Leaves
// AText untouched (unshared) when it holds no surrogate.
void replaceLoneSurrogates(QString &AText);

} // namespace qx::text
