#pragma once
// Writes an editor's document, or its selection, as one line of HTML:
// formats as B/I/U/STRIKE/SUP/SUB and FONT tags, backgrounds as SPANs,
// alignment as P, indents as DIV, lists as UL/OL, links as A, and pictures as
// the editor's HTMLImages setting says.
#include "richtext_formats/FormatsNamespace.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace qx::richtext {
class TQxRichEditorBase;
}

namespace qx::formats {

using qx::richtext::TQxRichEditorBase;

// Takes each picture file a page names (igFile) in place of the writer, with
// the file's name and its PNG bytes, and answers the name it goes under,
// which the page then names (AFileName, or another where that is taken).
using THTMLPictureFileSink = std::function<QString(const QString &AFileName, const QByteArray &APng)>;

// The walk behind the three wrappers below. It tidies the runs first and
// refills the editor's selection-element list with the elements it walks,
// every element or, with AsSelection, the selection's (splitting the runs at
// its ends); the list keeps them. ImgPath is the folder igFile pictures are
// saved in ("image<n>.PNG"); Plain leaves out HTML and BODY. A picture that
// cannot be saved raises qx::Error. With APictureFiles the picture files go
// to it instead of the disk.
void BuildHTML(TQxRichEditorBase &AEditor, bool AsSelection, const QString &ImgPath, QString &HTML,
               bool Plain, const THTMLPictureFileSink &APictureFiles = {});

QString ContentAsHTML(TQxRichEditorBase &AEditor, const QString &ImgPath);
// The same, with the picture files handed to APictureFiles, so that a save
// puts them in place together with the page.
QString ContentAsHTML(TQxRichEditorBase &AEditor, const QString &ImgPath, const THTMLPictureFileSink &APictureFiles);
QString ContentAsPlainHTML(TQxRichEditorBase &AEditor, const QString &ImgPath);
QString SelectionAsHTML(TQxRichEditorBase &AEditor);

// A value as the writer puts it inside a double-quoted attribute: "&" and
// '"' as references, and so every character from U+0080 on.
QString HTMLAttributeText(const QString &AValue);

} // namespace qx::formats
