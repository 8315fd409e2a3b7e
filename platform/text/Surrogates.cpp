/*
 * Replaces each UTF-16 surrogate that has no partner with U+FFFD, in place and in one pass,
 * leaving valid pairs as they are.
 */
#include "platform/text/Surrogates.h"

namespace qx::text {

void replaceLoneSurrogates(QString &AText)
{
    const qsizetype n = AText.size();
    const QChar *text = AText.constData();
    qsizetype i = 0;
    while (i < n && !text[i].isSurrogate())
        ++i;
    if (i == n)
        return;
    QChar *units = AText.data();
    for (; i < n; ++i) {
        if (!units[i].isSurrogate())
            continue;
        // A high unit directly followed by a low one is a pair, and skipping past the low unit
        // keeps it from being taken as lone.
        if (units[i].isHighSurrogate() && i + 1 < n && units[i + 1].isLowSurrogate())
            ++i;
        else
            units[i] = QChar::ReplacementCharacter;
    }
}

} // namespace qx::text
