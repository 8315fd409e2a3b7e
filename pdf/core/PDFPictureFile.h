#pragma once
// Picture files named by documents and callers of the PDF core (the
// graphics library's file operations, pictures of the mini-HTML markup).
#include <QImage>
#include <QString>

namespace qx {
class DocumentPictures;
}

namespace qx::pdf {

// The picture in the file: a regular file no larger than the picture file
// bound, decoded under the one pixel budget. Raises EQxPDFError naming the
// file and the reason when it cannot be read or decoded.
QImage LoadPDFBitmapFile(const QString &AFileName);
// The same for one of the pictures of a text: a file named again is not
// read again, and the text's pictures together stay within their budget.
QImage LoadPDFBitmapFile(const QString &AFileName, qx::DocumentPictures &APictures);

} // namespace qx::pdf
