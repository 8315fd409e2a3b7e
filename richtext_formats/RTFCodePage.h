#pragma once
// The code pages RTF text is written in: a font's character set names one,
// and the bytes of that font's text are decoded with it. Windows-1252 stands
// for "no conversion"; every other page goes through iconv.
#include <QByteArrayView>
#include <QString>
#include <map>

namespace qx::formats {

// The code page of an RTF font character set (\fcharset); 0 for the sets
// that need no conversion (ANSI, symbol and every set not listed).
int CharsetToCodePage(int ACharset);

// Decodes bytes of one code page. Conversion handles are opened on first use
// and kept for the decoder's life, so a document opens each page once.
class TCodePageDecoder {
public:
    TCodePageDecoder() = default;
    ~TCodePageDecoder();
    TCodePageDecoder(const TCodePageDecoder &) = delete;
    TCodePageDecoder &operator=(const TCodePageDecoder &) = delete;

    // Code page 0 (and 1252, and a page iconv does not know) reads as
    // Windows-1252. A byte sequence the page does not define becomes U+FFFD
    // and decoding goes on after its first byte.
    QString Decode(QByteArrayView ABytes, int ACodePage);
    // Decode(ABytes, ACodePage) added to the end of AText.
    void DecodeAppend(QString &AText, QByteArrayView ABytes, int ACodePage);

private:
    // iconv_t kept as a pointer so that this header needs no <iconv.h>;
    // nullptr records a page iconv cannot open.
    std::map<int, void *> FHandles;
};

} // namespace qx::formats
