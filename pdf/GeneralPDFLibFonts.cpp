// Fonts of the document writer: the PDF font for the graphics font, the
// switch to a composite font, and subsetting before the document ends.
#include "pdf/GeneralPDFLib.h"

namespace qx::pdf {

// No PDF font objects are made yet: pages carry no font resource and text
// is measured with the writer's default width.
void TQxGeneralPDFLib::UpdateFont(bool AUnicode)
{
}

void TQxGeneralPDFLib::DoNotifyUnicode(const QString &AValue)
{
}

void TQxGeneralPDFLib::SubsetFonts()
{
}

} // namespace qx::pdf
