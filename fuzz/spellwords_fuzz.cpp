// Cutting a document's text into the words the spell checker judges, on
// any text a document may hold (the bytes as UTF-16, so lone surrogates and
// every code point come up). Beyond "no crash" it checks that the words lie
// inside the text, in order and apart, and that the part of each word a
// dictionary judges lies inside the word.
// fuzz-link: qx_platform_spell
#include "platform/spell/WordSplitter.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace qx::spell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    qsizetype end = 0;
    for (const TWordSpan &word : SplitWords(text)) {
        if (word.Start < end || word.Length <= 0 || word.Start + word.Length > text.size())
            std::abort();
        end = word.Start + word.Length;
        const TWordSpan part = CheckablePart(QStringView(text).sliced(word.Start, word.Length));
        if (part.Length < 0 || part.Start < 0 || part.Start + part.Length > word.Length)
            std::abort();
    }
    return 0;
}
