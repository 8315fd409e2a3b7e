/*
 * Builds the XMP packet of a PDF/A-1b file as one string of RDF descriptions, one per namespace,
 * and the sRGB ICC profile of its output intent. Every value passes through XmlText, which first
 * drops the characters XML forbids and then escapes the rest. The profile is made once with lcms,
 * set to ICC version 2.1, given a fixed date and then returned by every later call.
 */
#include "pdf/writer/PDFAMetadata.h"

#include "pdf/core/PDFLibTypes.h"

#include <lcms2.h>

namespace qx::pdf {

namespace {

bool IsXmlChar(char32_t ch)
{
    // The accepted ranges leave out other control characters, the surrogate code points and U+FFFE
    // and U+FFFF.
    return ch == 0x9 || ch == 0xA || ch == 0xD || (ch >= 0x20 && ch <= 0xD7FF)
           || (ch >= 0xE000 && ch <= 0xFFFD) || (ch >= 0x10000 && ch <= 0x10FFFF);
}

// Escapes the characters XML reserves and drops those XML cannot carry at
// all, which would make the packet ill-formed.
QString XmlText(const QString &AValue, bool AInAttribute)
{
    QString result;
    for (char32_t ch : XmlCompatibleText(AValue).toUcs4()) {
        switch (ch) {
        case U'&': result += QStringLiteral("&amp;"); break;
        case U'<': result += QStringLiteral("&lt;"); break;
        case U'>': result += QStringLiteral("&gt;"); break;
        case U'"':
            // A double quote is escaped only inside an attribute value, where it would end the
            // value; in element text it stays as it is.
            result += AInAttribute ? QStringLiteral("&quot;") : QStringLiteral("\"");
            break;
        default: result += QString::fromUcs4(&ch, 1); break;
        }
    }
    return result;
}

QString Element(const QString &AName, const QString &AValue)
{
    return u'<' + AName + u'>' + XmlText(AValue, false) + QStringLiteral("</") + AName + u'>';
}

QString LanguageItem(const QString &AContainer, const QString &AValue)
{
    // Each language container holds one item tagged x-default, the language-neutral entry.
    return u'<' + AContainer + QStringLiteral("><rdf:li xml:lang=\"x-default\">") + XmlText(AValue, false)
           + QStringLiteral("</rdf:li></") + AContainer + u'>';
}

QString Description(const QString &APrefix, const QString &ANamespace, const QString &ABody)
{
    // An empty rdf:about makes each description apply to the document that holds the packet.
    return QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:") + APrefix + QStringLiteral("=\"") + ANamespace
           + QStringLiteral("\">") + ABody + QStringLiteral("</rdf:Description>");
}

} // namespace

QString XmlCompatibleText(const QString &AValue)
{
    QString result;
    for (char32_t ch : AValue.toUcs4()) {
        if (IsXmlChar(ch))
            result += QString::fromUcs4(&ch, 1);
    }
    return result;
}

QByteArray BuildXMPPacket(const TQxPDFAMetadataValues &AValues)
{
    QString packet;
    // The begin attribute holds U+FEFF, which toUtf8 below turns into the UTF-8 byte order mark.
    packet += QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>");
    packet += QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"") + XmlText(AValues.Producer, true)
              + QStringLiteral("\">");
    packet += QStringLiteral("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">");
    // Creation and modification date both take AValues.Date.
    packet += Description(QStringLiteral("xmp"), QStringLiteral("http://ns.adobe.com/xap/1.0/"),
                          Element(QStringLiteral("xmp:CreateDate"), AValues.Date)
                              + Element(QStringLiteral("xmp:ModifyDate"), AValues.Date)
                              + Element(QStringLiteral("xmp:CreatorTool"), AValues.CreatorTool));
    packet += Description(
        QStringLiteral("dc"), QStringLiteral("http://purl.org/dc/elements/1.1/"),
        QStringLiteral("<dc:title>") + LanguageItem(QStringLiteral("rdf:Alt"), AValues.Title)
            + QStringLiteral("</dc:title><dc:creator>") + LanguageItem(QStringLiteral("rdf:Seq"), AValues.Author)
            + QStringLiteral("</dc:creator><dc:description>")
            + LanguageItem(QStringLiteral("rdf:Alt"), AValues.Subject) + QStringLiteral("</dc:description>"));
    packet += Description(QStringLiteral("pdf"), QStringLiteral("http://ns.adobe.com/pdf/1.3/"),
                          Element(QStringLiteral("pdf:Keywords"), AValues.Keywords)
                              + Element(QStringLiteral("pdf:Producer"), AValues.Producer));
    // Conformance level B: the document carries no structure tree, which
    // level A would require.
    packet += Description(QStringLiteral("pdfaid"), QStringLiteral("http://www.aiim.org/pdfa/ns/id/"),
                          QStringLiteral("<pdfaid:part>1</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>"));
    // The trailer marks the packet as writable in place.
    packet += QStringLiteral("</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>");
    return packet.toUtf8();
}

QByteArray SRGBColorProfile()
{
    // A function-local static is built once, even with several threads; if the lambda throws, the
    // next call tries again.
    static const QByteArray profile = [] {
        cmsHPROFILE handle = cmsCreate_sRGBProfile();
        if (!handle)
            throw EQxPDFError(QStringLiteral("Cannot create the sRGB colour profile"));
        // PDF/A-1 takes ICC profiles of version 2 only.
        cmsSetProfileVersion(handle, 2.1);
        cmsUInt32Number size = 0;
        QByteArray bytes;
        // The first call only asks for the size, the second writes into a buffer of that size; any
        // failure leaves the bytes empty.
        if (cmsSaveProfileToMem(handle, nullptr, &size) && size > 0) {
            bytes.resize(static_cast<qsizetype>(size));
            if (!cmsSaveProfileToMem(handle, bytes.data(), &size))
                bytes.clear();
        }
        cmsCloseProfile(handle);
        // Anything shorter than the 128-byte ICC header counts as failure, which also keeps the
        // write at offset 24 inside the data.
        if (bytes.size() < 128)
            throw EQxPDFError(QStringLiteral("Cannot create the sRGB colour profile"));
        // The header's creation date (bytes 24-35, six big-endian 16-bit
        // fields) is fixed so that the profile does not change from run to run.
        static const unsigned char date[12] = {0x07, 0xD0, 0x00, 0x01, 0x00, 0x01, 0, 0, 0, 0, 0, 0};
        std::copy(std::begin(date), std::end(date), bytes.begin() + 24);
        return bytes;
    }();
    return profile;
}

} // namespace qx::pdf
