/*
 * Maps RTF font character sets to code pages and decodes text bytes written in them. Windows-1252,
 * page 0 and empty input all go through the platform's Windows-1252 conversion, and any other page
 * goes through iconv to UTF-16LE. Each page's iconv handle is opened on first use and cached in
 * FHandles until the decoder is destroyed. A page iconv cannot open is cached as nullptr, so it is
 * tried only once and then falls back to Windows-1252.
 */
#include "richtext_formats/RTFCodePage.h"

#include "platform/text/Windows1252.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace qx::formats {

// An unlisted set returns 0, which Decode reads as Windows-1252.
int CharsetToCodePage(int ACharset)
{
    switch (ACharset) {
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

namespace {

bool isWindows1252(int ACodePage)
{
    return ACodePage == 0 || ACodePage == 1252;
}

} // namespace

TCodePageDecoder::~TCodePageDecoder()
{
    for (const auto &[page, handle] : FHandles)
        if (handle)
            iconv_close(static_cast<iconv_t>(handle));
}

QString TCodePageDecoder::Decode(QByteArrayView ABytes, int ACodePage)
{
    if (isWindows1252(ACodePage) || ABytes.isEmpty())
        return text::fromWindows1252(ABytes);
    auto found = FHandles.find(ACodePage);
    if (found == FHandles.end()) {
        const QByteArray name = "CP" + QByteArray::number(ACodePage);
        const iconv_t opened = iconv_open("UTF-16LE", name.constData());
        found = FHandles.emplace(ACodePage, opened == iconv_t(-1) ? nullptr : static_cast<void *>(opened)).first;
    }
    if (!found->second)
        return text::fromWindows1252(ABytes);
    const auto handle = static_cast<iconv_t>(found->second);
    // Resets the shift state, since a cached handle may still hold state from an earlier call.
    iconv(handle, nullptr, nullptr, nullptr, nullptr);

    // One input byte never gives more than two UTF-16 units in these pages.
    std::vector<char16_t> out(size_t(ABytes.size()) * 2 + 4);
    char *in = const_cast<char *>(ABytes.data());
    size_t inLeft = size_t(ABytes.size());
    size_t produced = 0;
    while (inLeft > 0) {
        char *to = reinterpret_cast<char *>(out.data() + produced);
        size_t outLeft = (out.size() - produced) * sizeof(char16_t);
        const size_t result = iconv(handle, &in, &inLeft, &to, &outLeft);
        // iconv counts outLeft down in bytes, so the number of units written is recovered from
        // what remains of the buffer.
        produced = out.size() - outLeft / sizeof(char16_t);
        if (result != size_t(-1))
            break;
        // Output is full: the buffer is doubled and the loop resumes where in and inLeft stopped.
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // An undefined or cut-off sequence: one replacement character, and
        // decoding resumes at the next byte, so the loop always advances.
        if (produced == out.size())
            out.resize(out.size() * 2);
        out[produced++] = u'\uFFFD';
        ++in;
        --inLeft;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    // Pages that compose a letter with the marks after it hold the last
    // letter back until the end is announced.
    if (out.size() - produced < 4)
        out.resize(produced + 4);
    char *to = reinterpret_cast<char *>(out.data() + produced);
    size_t outLeft = (out.size() - produced) * sizeof(char16_t);
    iconv(handle, nullptr, nullptr, &to, &outLeft);
    produced = out.size() - outLeft / sizeof(char16_t);
    // QChar and char16_t share one 16-bit layout, so the units are copied straight into the
    // string.
    return QString(reinterpret_cast<const QChar *>(out.data()), qsizetype(produced));
}

void TCodePageDecoder::DecodeAppend(QString &AText, QByteArrayView ABytes, int ACodePage)
{
    // Windows-1252 is appended in place, without the temporary string that Decode would return.
    if (isWindows1252(ACodePage))
        text::appendWindows1252(AText, ABytes);
    else
        AText += Decode(ABytes, ACodePage);
}

} // namespace qx::formats
