#pragma once
// The two pieces a PDF/A-1 file carries besides its pages: the XMP metadata
// packet, which must agree with the document information dictionary, and
// the ICC profile of its sRGB output intent.
#include <QByteArray>
#include <QString>

namespace qx::pdf {

struct TQxPDFAMetadataValues {
    QString Producer;
    QString CreatorTool;
    QString Title;
    QString Author;
    QString Subject;
    QString Keywords;
    // XMP date text, for both the creation and the modification date.
    QString Date;
};

// The text without the characters XML cannot carry (controls other than tab,
// line feed and carriage return; lone surrogates). The packet holds values
// in this form, and so must the information dictionary it has to agree with.
QString XmlCompatibleText(const QString &AValue);

// The packet as UTF-8, on one line.
QByteArray BuildXMPPacket(const TQxPDFAMetadataValues &AValues);

// An sRGB IEC61966-2.1 display profile of ICC version 2.1 with a fixed
// creation date, so that equal documents give equal bytes.
QByteArray SRGBColorProfile();

} // namespace qx::pdf
