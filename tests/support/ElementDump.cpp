/*
 * Turns an editor's content into one line of text for comparing in tests. Each element becomes a
 * short code; text runs, named pictures and graphics also show their quoted text, and caret or
 * selection marks are placed where they point. DumpDocument collects those marks from the editor,
 * dump writes them in, and ListShape checks how bullet starts, markers and ends nest.
 */
#include "support/ElementDump.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/TextElement.h"

#include <QHash>
#include <algorithm>
#include <QStringList>

namespace qx::test {

using namespace richtext;

namespace {

// The code is looked up by the class name from CN(). Any class not in the table shows as "EL".
QString code(const TREElement &AElement)
{
    static const QHash<QString, QString> codes = {
        {"TTextElement", "T"},        {"TLineBreakElement", "LB"}, {"TLineElement", "HR"},
        {"TTabElement", "TAB"},       {"TPictureElement", "PIC"},  {"TNamedPictureElement", "NPIC"},
        {"TEmoticonPictureElement", "EMO"}, {"TGraphicElement", "GR"}, {"TBulletElement", "BUL"},
        {"TBulletStart", "BS"},       {"TBulletEnd", "BE"},        {"TTableElement", "TBL"},
    };
    return codes.value(AElement.CN(), QStringLiteral("EL"));
}

// The quoted part: a run's text, a named picture's name, a graphic's id.
QString quoted(const TREElement &AElement)
{
    if (ElementIs<TTextElement>(&AElement))
        return AElement.Text;
    if (const auto *named = ElementAs<TNamedPictureElement>(&AElement))
        return named->Name;
    if (const auto *graphic = ElementAs<TGraphicElement>(&AElement))
        return graphic->ID;
    return QString();
}

bool hasQuotedPart(const TREElement &AElement)
{
    return ElementIs<TTextElement>(&AElement) || ElementIs<TNamedPictureElement>(&AElement)
           || ElementIs<TGraphicElement>(&AElement);
}

struct Mark {
    const TREElement *Element;
    int Char;
    QChar Sign;
};

// Marks that fall on the same position come out in the order of AMarks. DumpDocument orders them
// '[', '|', ']', so a caret at a selection end reads as "[|" or "|]".
QString dump(const TContext &AContext, const std::vector<Mark> &AMarks)
{
    QStringList parts;
    for (const auto &owned : AContext.Content()) {
        const TREElement &element = *owned;
        const bool isText = ElementIs<TTextElement>(&element);
        const QString inner = quoted(element);
        // Marks inside a run go between its characters (clipped to the run);
        // on other elements 0 is before and 1 after.
        const int last = isText ? int(inner.size()) : 1;
        auto marksAt = [&](int APos) {
            QString s;
            for (const Mark &m : AMarks)
                if (m.Element == &element && std::clamp(m.Char, 0, last) == APos)
                    s += m.Sign;
            return s;
        };
        QString part;
        if (isText) {
            QString body;
            for (int i = 0; i <= inner.size(); ++i) {
                body += marksAt(i);
                if (i < inner.size())
                    body += inner.at(i);
            }
            part = code(element) + '"' + body + '"';
        } else {
            part = marksAt(0) + code(element);
            if (hasQuotedPart(element))
                part += '"' + inner + '"';
            part += marksAt(1);
        }
        parts << part;
    }
    return parts.join(' ');
}

} // namespace

// Dumps a single element with no marks, for example NPIC"name" or LB.
QString DumpElement(const TREElement &AElement)
{
    return hasQuotedPart(AElement) ? code(AElement) + '"' + quoted(AElement) + '"' : code(AElement);
}

QString DumpElements(const TContext &AContext)
{
    return dump(AContext, {});
}

// Returns the first fault found, with its content index, or else the lists joined by " | ". Each
// list is the one-based indexes of its markers, so BS BUL(0) T BUL(1) BE gives "1. 2.". Content
// with no lists gives an empty string.
QString ListShape(const TContext &AContext)
{
    QStringList lists;
    QStringList items;
    bool open = false;
    const auto &content = AContext.Content();
    for (size_t i = 0; i < content.size(); ++i) {
        const TREElement *e = content[i].get();
        const QString at = QStringLiteral(" at %1").arg(i);
        if (ElementIs<TBulletStart>(e)) {
            if (open)
                return "start inside a list" + at;
            // A start must be followed directly by a marker.
            if (i + 1 >= content.size() || !ElementIs<TBulletElement>(content[i + 1].get()))
                return "start without a marker after it" + at;
            open = true;
        } else if (ElementIs<TBulletEnd>(e)) {
            if (!open)
                return "end without its start" + at;
            lists << items.join(' ');
            items.clear();
            open = false;
        } else if (const auto *marker = ElementAs<TBulletElement>(e)) {
            if (!open)
                return "marker outside any list" + at;
            items << QString::number(marker->Index + 1) + '.';
        }
    }
    // A list still open at the end of the content has no index to report.
    if (open)
        return QStringLiteral("start without its end");
    return lists.join(QStringLiteral(" | "));
}

// With a selection, both ends and the caret are marked. Without one, only the caret is marked.
QString DumpDocument(const TQxRichEditorBase &AEditor)
{
    std::vector<Mark> marks;
    const TSelection &s = *AEditor.Selection();
    if (AEditor.HasSelection()) {
        Mark from{s.FromElement(), s.FromChar(), '['};
        Mark to{s.ToElement(), s.ToChar(), ']'};
        const int fi = AEditor.ElementIndex(from.Element);
        const int ti = AEditor.ElementIndex(to.Element);
        // Ends are ordered by element index first, then by char within the same element, so '['
        // always comes before ']' in the dump.
        if (ti < fi || (fi == ti && to.Char < from.Char)) {
            std::swap(from.Element, to.Element);
            std::swap(from.Char, to.Char);
        }
        marks.push_back(from);
        marks.push_back({AEditor.Caret()->Element, AEditor.Caret()->CharIndex(), '|'});
        marks.push_back(to);
    } else {
        marks.push_back({AEditor.Caret()->Element, AEditor.Caret()->CharIndex(), '|'});
    }
    return dump(*AEditor.Context(), marks);
}

} // namespace qx::test
