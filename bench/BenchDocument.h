#pragma once
// The documents the benchmarks and the conversion harness measure: mixed
// text of about one Letter page per section (a heading, paragraphs with
// bold and italic runs, accented and CJK words, a link, a bulleted list, and
// a picture every fifth section), built through the editor's own
// operations inside one update bracket. The PDF export of APages sections
// has about APages pages.
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BulletElement.h"

#include <QImage>
#include <QStringList>

namespace qx::bench {

inline void BuildMixedDocument(qx::richtext::TQxRichEditorBase &AEditor, int APages)
{
    using namespace qx::richtext;
    static const QStringList words = {
        QStringLiteral("the"),     QStringLiteral("report"),  QStringLiteral("shows"),   QStringLiteral("how"),
        QStringLiteral("caf\u00E9"), QStringLiteral("owners"), QStringLiteral("in"),      QStringLiteral("Z\u00FCrich"),
        QStringLiteral("and"),     QStringLiteral("na\u00EFve"), QStringLiteral("readers"), QStringLiteral("of"),
        QStringLiteral("\u4E2D\u6587"), QStringLiteral("texts"), QStringLiteral("measure"), QStringLiteral("their"),
        QStringLiteral("weekly"),  QStringLiteral("progress"), QStringLiteral("with"),   QStringLiteral("simple"),
        QStringLiteral("tools"),   QStringLiteral("every"),   QStringLiteral("day"),     QStringLiteral("\u65E5\u672C\u8A9E"),
    };
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));

    AEditor.BeginUpdate();
    int next = 0;
    const auto sentence = [&](int AWords) {
        QString text;
        for (int i = 0; i < AWords; ++i) {
            text += words[next % words.size()];
            text += i + 1 < AWords ? u' ' : u'.';
            next = next * 7 + 3;
            next %= 1009;
        }
        return text + u' ';
    };
    for (int section = 0; section < APages; ++section) {
        AEditor.AddText(QStringLiteral("Section %1").arg(section + 1), 16, QStringLiteral("Arial"), fsBold);
        AEditor.AddLineBreak();
        for (int paragraph = 0; paragraph < 9; ++paragraph) {
            AEditor.AddText(sentence(14), 12, QStringLiteral("Arial"), {});
            AEditor.AddText(sentence(4), 12, QStringLiteral("Arial"), fsBold);
            AEditor.AddText(sentence(22), 12, QStringLiteral("Arial"), {});
            AEditor.AddText(sentence(5), 12, QStringLiteral("Arial"), fsItalic);
            if (paragraph == 1)
                AEditor.AddHyperlink(QStringLiteral("example link"), QStringLiteral("https://example.org/%1").arg(section));
            AEditor.AddText(sentence(18), 12, QStringLiteral("Times New Roman"), {});
            AEditor.AddLineBreak();
        }
        AEditor.AddElement(std::make_unique<TBulletStart>());
        for (int item = 0; item < 3; ++item) {
            AEditor.AddElement(std::make_unique<TBulletElement>());
            AEditor.AddText(sentence(6), 12, QStringLiteral("Arial"), {});
            AEditor.AddLineBreak();
        }
        AEditor.AddElement(std::make_unique<TBulletEnd>());
        if (section % 5 == 4) {
            AEditor.AddImage(picture, 120, 80);
            AEditor.AddLineBreak();
        }
    }
    AEditor.EndUpdate();
}

} // namespace qx::bench
