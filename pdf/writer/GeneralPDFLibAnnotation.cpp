/*
 * Writes link annotations. Write builds the dictionary from /Type/Annot, the subclass's
 * KindEntries, /F 4 under PDF/A-1 and the rectangle in whole numbers, then passes it to
 * WriteDictionaryObject. A URL link's KindEntries adds a URI action whose address PDFURIString
 * escapes.
 */
#include "pdf/writer/GeneralPDFLibAnnotation.h"

#include "pdf/writer/GeneralPDFLib.h"

namespace qx::pdf {

QString PDFURIString(const QString &AURL)
{
    QString text = QStringLiteral("(");
    for (const char ch : AURL.toUtf8()) {
        const auto byte = static_cast<unsigned char>(ch);
        // For example, "é" is the UTF-8 bytes C3 A9 and becomes "%C3%A9". A backslash or
        // parenthesis gets a backslash so the literal string stays balanced.
        if (byte < 0x20 || byte >= 0x7F) {
            text += u'%' + QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0')).toUpper();
            continue;
        }
        if (byte == '\\' || byte == '(' || byte == ')')
            text += u'\\';
        text += QChar(byte);
    }
    return text + u')';
}

void TQxGeneralPDFLibAnnotation::Write(TQxPDFGraphicsLibOutputWriter &AOutput)
{
    QString text = QStringLiteral("/Type/Annot") + KindEntries();
    // PDF/A wants every annotation printed, and hidden by no other flag.
    if (PDFLib() && PDFLib()->GetPDFStandard() == pdfA1)
        text += QStringLiteral("/F 4");
    text += QStringLiteral("/Rect[") + PDFWholeNumbers(FRect) + u']';
    WriteDictionaryObject(AOutput, text);
}

QString TQxGeneralPDFLibURL::KindEntries() const
{
    return QStringLiteral("/Subtype/Link/A<</Type/Action/S/URI/URI") + PDFURIString(FURL)
           + QStringLiteral(">>/BS<</W 0/S/S>>");
}

} // namespace qx::pdf
