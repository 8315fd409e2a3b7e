// Find, replace and highlight over the text of the runs. Neighbouring runs
// are searched as one text, so a match may span formats but never a picture,
// a break or any other element.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/engine/RichEditorBase_InsertHelpers.h"
#include "richtext/model/TextElement.h"

#include <algorithm>
#include <utility>

namespace qx::richtext {

using namespace editing;

namespace {

// Each UTF-16 unit on its own, so that positions in the folded text are
// positions in the document (a letter whose capital is two letters stays
// one).
QString foldCase(const QString &AText)
{
    QString folded = AText;
    for (QChar &c : folded)
        c = c.toUpper();
    return folded;
}

// Where a search from the caret begins: its element, skipping the caret's
// position so that the occurrence found last is not found again; the
// document's start without a caret, or with AMayWrap after a failed search
// or from the document's very end.
std::pair<int, int> caretSearchStart(const TQxRichEditorBase &AEditor, bool AMayWrap)
{
    const TREElement *c = liveCaretElement(AEditor);
    const int at = AEditor.Caret()->CharIndex();
    if (!c || (AMayWrap && (!AEditor.LastResult() || (c == AEditor.LastElement() && at >= endIndex(c)))))
        return {0, 0};
    return {AEditor.ElementIndex(c), at + 1};
}

} // namespace

bool TQxRichEditorBase::SearchText(int AStart, int AOffset, const QString &AText, bool MatchCase,
                                   const QString *AReplacement)
{
    if (AText.isEmpty() || IsEmpty())
        return false;
    FFindText = AText;
    FFindMatchCase = MatchCase;
    if (AReplacement)
        FReplaceText = *AReplacement;
    const QString needle = MatchCase ? AText : foldCase(AText);

    // The runs joined so far: their element indexes and where each begins in
    // the joined text.
    QString joined;
    std::vector<std::pair<int, qsizetype>> runs;
    qsizetype skip = std::max(0, AOffset);
    qsizetype hit = -1;
    for (int i = std::max(0, AStart); i < ElementCount() && hit < 0; ++i) {
        const auto *run = ElementAs<TTextElement>(GetElement(i));
        if (!run) {
            joined.clear();
            runs.clear();
            skip = 0;
            continue;
        }
        const qsizetype before = joined.size();
        runs.emplace_back(i, before);
        joined += MatchCase ? run->Text : foldCase(run->Text);
        // Only a match that reaches into the text just added is new.
        const qsizetype from = std::max(skip, before - needle.size() + 1);
        if (from <= joined.size())
            hit = joined.indexOf(needle, std::max<qsizetype>(0, from));
    }
    if (hit < 0)
        return false;

    // The run a joined position falls in, and the position inside it.
    auto locate = [&](qsizetype AAt, bool AEnd) {
        for (size_t k = 0; k < runs.size(); ++k) {
            const qsizetype start = runs[k].second;
            const qsizetype end = k + 1 < runs.size() ? runs[k + 1].second : joined.size();
            if (AEnd ? AAt <= end : AAt < end)
                return std::make_pair(GetElement(runs[k].first), int(AAt - start));
        }
        return std::make_pair(GetElement(runs.back().first), int(AAt - runs.back().second));
    };
    const auto [fromElement, fromChar] = locate(hit, false);
    const auto [toElement, toChar] = locate(hit + needle.size(), true);
    placeCaret(*FCaret, fromElement, fromChar);
    FCaret->EOL = false;
    FSelection->SetFromElement(fromElement);
    FSelection->SetFromChar(fromChar);
    FSelection->SetToElement(toElement);
    FSelection->SetToChar(toChar);
    bool result = true;
    if (AReplacement)
        result = ReplaceMatch(*AReplacement);
    RefreshContent();
    return result;
}

bool TQxRichEditorBase::ReplaceMatch(const QString &AReplacement)
{
    auto *startRun = ElementAs<TTextElement>(FSelection->FromElement());
    auto *endRun = ElementAs<TTextElement>(FSelection->ToElement());
    const int startChar = FSelection->FromChar();
    if (!startRun || !endRun)
        return false;
    if (startRun == endRun && startChar == 0 && FSelection->ToChar() == startRun->Text.size()) {
        if (!DoModified())
            return false;
        PushUndo();
        startRun->Text = AReplacement;
        FModified = true;
        placeCaret(*FCaret, startRun, int(AReplacement.size()));
        CaretToSelection();
        DoChange();
        return true;
    }

    // The replacement takes the format of the text it replaces.
    auto style = std::make_unique<TTextElement>();
    style->Assign(startRun);
    DeleteSelection();
    if (HasSelection())
        return false; // refused by the modification gate
    if (AReplacement.isEmpty()) {
        EnsureCaret();
        CaretToSelection();
        return true;
    }
    // Into what is left of the run where the match began, else of the run
    // where it ended; when both went, a run of its own at the caret.
    TTextElement *target = nullptr;
    int at = 0;
    if (auto *live = ElementAs<TTextElement>(liveElement(*this, startRun))) {
        target = live;
        at = std::min(startChar, int(live->Text.size()));
    } else if (auto *rest = ElementAs<TTextElement>(liveElement(*this, endRun))) {
        target = rest;
    } else {
        TREElement *c = liveCaretElement(*this);
        const int index = c ? ElementIndex(c) + (FCaret->CharIndex() > 0 ? 1 : 0) : ElementCount();
        style->Text.clear();
        target = static_cast<TTextElement *>(FContext->Insert(index, std::move(style)));
    }
    target->Text.insert(at, AReplacement);
    FModified = true;
    const int end = at + int(AReplacement.size());
    placeCaret(*FCaret, target, end);
    FCaret->EOL = false;
    FSelection->SetFromElement(target);
    FSelection->SetFromChar(at);
    FSelection->SetToElement(target);
    FSelection->SetToChar(end);
    UpdateScrollRange();
    DoChange();
    return true;
}

bool TQxRichEditorBase::Find(const QString &AText, bool MatchCase)
{
    if (AText.isEmpty() || IsEmpty())
        return false;
    const auto [start, skip] = caretSearchStart(*this, true);
    FLastResult = SearchText(start, skip, AText, MatchCase, nullptr);
    return FLastResult;
}

bool TQxRichEditorBase::FindFirst(const QString &AText, bool MatchCase)
{
    if (AText.isEmpty() || IsEmpty())
        return false;
    SetCaret(cpBeginDoc);
    FLastResult = SearchText(0, 0, AText, MatchCase, nullptr);
    return FLastResult;
}

bool TQxRichEditorBase::FindNext()
{
    if (FFindText.isEmpty() || IsEmpty())
        return false;
    const auto [start, skip] = caretSearchStart(*this, false);
    FLastResult = SearchText(start, skip, FFindText, FFindMatchCase, nullptr);
    return FLastResult;
}

bool TQxRichEditorBase::Replace(const QString &AText, const QString &AReplacement, bool MatchCase)
{
    if (AText.isEmpty() || IsEmpty())
        return false;
    const auto [start, skip] = caretSearchStart(*this, true);
    FLastResult = SearchText(start, skip, AText, MatchCase, &AReplacement);
    return FLastResult;
}

bool TQxRichEditorBase::ReplaceFirst(const QString &AText, const QString &AReplacement,
                                     bool MatchCase)
{
    if (AText.isEmpty() || IsEmpty())
        return false;
    SetCaret(cpBeginDoc);
    FLastResult = SearchText(0, 0, AText, MatchCase, &AReplacement);
    return FLastResult;
}

bool TQxRichEditorBase::ReplaceNext()
{
    if (FFindText.isEmpty() || IsEmpty())
        return false;
    const QString replacement = FReplaceText;
    const auto [start, skip] = caretSearchStart(*this, false);
    FLastResult = SearchText(start, skip, FFindText, FFindMatchCase, &replacement);
    return FLastResult;
}

bool TQxRichEditorBase::ReplaceAll(const QString &AText, const QString &AReplacement, bool MatchCase)
{
    if (AText.isEmpty() || IsEmpty())
        return false;
    SetCaret(cpBeginDoc);
    // Every round starts behind the text it put in and consumes at least one
    // character of the document as it was, so the rounds are bounded by its
    // length whatever a host's handlers do in between.
    qint64 rounds = 1;
    for (const auto &element : FContext->Content())
        rounds += element->Text.size();
    bool replaced = false;
    for (; rounds > 0; --rounds) {
        TREElement *c = liveCaretElement(*this);
        if (!c || !SearchText(ElementIndex(c), FCaret->CharIndex(), AText, MatchCase, &AReplacement))
            break;
        replaced = true;
    }
    FLastResult = replaced;
    return replaced;
}

bool TQxRichEditorBase::Highlight(const QString &AText, bool MatchCase)
{
    bool found = FindFirst(AText, MatchCase);
    const bool any = found;
    // Marking splits runs and moves the caret; every next match must still
    // lie further on.
    int last = -1;
    while (found) {
        const int at = SelStart();
        if (at <= last)
            break;
        last = at;
        SetSelectionHighlight();
        found = FindNext();
    }
    if (any)
        ClearSelection();
    return any;
}

void TQxRichEditorBase::UnHighlight()
{
    for (const auto &element : FContext->Content())
        element->Highlight = false;
    TidyElements();
    RefreshContent();
}

} // namespace qx::richtext
