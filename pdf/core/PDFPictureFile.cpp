#include "pdf/core/PDFPictureFile.h"

#include "pdf/core/PDFLibTypes.h"
#include "platform/core/DocumentPictures.h"
#include "platform/core/Error.h"

#include <QDir>

namespace qx::pdf {

QImage LoadPDFBitmapFile(const QString &AFileName)
{
    // A picture named by a document or a caller comes from outside: a
    // regular file under the picture file bound, decoded under the one pixel
    // budget, so a file that claims a huge picture fails before any pixel is
    // allocated.
    qx::DocumentPictures pictures;
    return LoadPDFBitmapFile(AFileName, pictures);
}

QImage LoadPDFBitmapFile(const QString &AFileName, qx::DocumentPictures &APictures)
{
    try {
        return APictures.fromFile(AFileName);
    } catch (const qx::Error &e) {
        throw EQxPDFError(
            QStringLiteral("Cannot load the picture \"%1\". %2").arg(QDir::toNativeSeparators(AFileName), e.message()));
    }
}

} // namespace qx::pdf
