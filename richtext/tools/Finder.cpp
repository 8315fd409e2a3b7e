#include "richtext/tools/Finder.h"

#include "richtext/edit/EditTransaction.h"
#include "richtext/edit/EditingHelpers.h"
#include "richtext/engine/EditorParts.h"
#include "richtext/engine/WorkProgress.h"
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

bool TFinder::SearchText(int AStart, int AOffset, const QString &AText, bool MatchCase,
                         const QString *AReplacement)
{
    if (AText.isEmpty() || FEditor.IsEmpty())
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
    for (int i = std::max(0, AStart); i < FEditor.ElementCount() && hit < 0; ++i) {
        const auto *run = ElementAs<TTextElement>(FEditor.GetElement(i));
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
                return std::make_pair(FEditor.GetElement(runs[k].first), int(AAt - start));
        }
        return std::make_pair(FEditor.GetElement(runs.back().first), int(AAt - runs.back().second));
    };
    const auto [fromElement, fromChar] = locate(hit, false);
    const auto [toElement, toChar] = locate(hit + needle.size(), true);
    Core().PlaceCaret(fromElement, fromChar);
    Caret().EOL = false;
    Selection().SetFromElement(fromElement);
    Selection().SetFromChar(fromChar);
    Selection().SetToElement(toElement);
    Selection().SetToChar(toChar);
    bool result = true;
    if (AReplacement)
        result = ReplaceMatch(*AReplacement);
    FEditor.RefreshContent();
    return result;
}

bool TFinder::ReplaceMatch(const QString &AReplacement)
{
    auto *startRun = ElementAs<TTextElement>(Selection().FromElement());
    auto *endRun = ElementAs<TTextElement>(Selection().ToElement());
    const int startChar = Selection().FromChar();
    if (!startRun || !endRun)
        return false;
    if (startRun == endRun && startChar == 0 && Selection().ToChar() == startRun->Text.size()) {
        TEditTransaction edit(FEditor, {.AskGate = true,
                                        .Undo = TEditTransaction::TUndo::Snapshot,
                                        .MarkModified = true});
        if (!edit.Accepted())
            return false;
        startRun->Text = AReplacement;
        Core().Changed(startRun);
        Core().PlaceCaret(startRun, int(AReplacement.size()));
        FEditor.CaretToSelection();
        FEditor.DoChange();
        return true;
    }

    // The replacement takes the format of the text it replaces.
    auto style = std::make_unique<TTextElement>();
    style->Assign(startRun);
    FEditor.DeleteSelection();
    if (FEditor.HasSelection())
        return false; // refused by the modification gate
    if (AReplacement.isEmpty()) {
        FEditor.EnsureCaret();
        FEditor.CaretToSelection();
        return true;
    }
    // Into what is left of the run where the match began, else of the run
    // where it ended; when both went, a run of its own at the caret.
    TTextElement *target = nullptr;
    int at = 0;
    if (auto *live = ElementAs<TTextElement>(liveElement(FEditor, startRun))) {
        target = live;
        at = std::min(startChar, int(live->Text.size()));
    } else if (auto *rest = ElementAs<TTextElement>(liveElement(FEditor, endRun))) {
        target = rest;
    } else {
        TREElement *c = liveCaretElement(FEditor);
        const int index = c ? FEditor.ElementIndex(c) + (Caret().CharIndex() > 0 ? 1 : 0) : FEditor.ElementCount();
        style->Text.clear();
        target = static_cast<TTextElement *>(Core().Insert(index, std::move(style)));
    }
    target->Text.insert(at, AReplacement);
    Core().Changed(target);
    History().SetModified(true);
    const int end = at + int(AReplacement.size());
    Core().PlaceCaret(target, end);
    Caret().EOL = false;
    Selection().SetFromElement(target);
    Selection().SetFromChar(at);
    Selection().SetToElement(target);
    Selection().SetToChar(end);
    FEditor.UpdateScrollRange();
    FEditor.DoChange();
    return true;
}

bool TFinder::Find(const QString &AText, bool MatchCase)
{
    if (AText.isEmpty() || FEditor.IsEmpty())
        return false;
    const auto [start, skip] = caretSearchStart(FEditor, true);
    FLastResult = SearchText(start, skip, AText, MatchCase, nullptr);
    return FLastResult;
}

bool TFinder::FindFirst(const QString &AText, bool MatchCase)
{
    if (AText.isEmpty() || FEditor.IsEmpty())
        return false;
    FEditor.SetCaret(cpBeginDoc);
    FLastResult = SearchText(0, 0, AText, MatchCase, nullptr);
    return FLastResult;
}

bool TFinder::FindNext()
{
    if (FFindText.isEmpty() || FEditor.IsEmpty())
        return false;
    const auto [start, skip] = caretSearchStart(FEditor, false);
    FLastResult = SearchText(start, skip, FFindText, FFindMatchCase, nullptr);
    return FLastResult;
}

bool TFinder::Replace(const QString &AText, const QString &AReplacement, bool MatchCase)
{
    if (AText.isEmpty() || FEditor.IsEmpty())
        return false;
    const auto [start, skip] = caretSearchStart(FEditor, true);
    FLastResult = SearchText(start, skip, AText, MatchCase, &AReplacement);
    return FLastResult;
}

bool TFinder::ReplaceFirst(const QString &AText, const QString &AReplacement, bool MatchCase)
{
    if (AText.isEmpty() || FEditor.IsEmpty())
        return false;
    FEditor.SetCaret(cpBeginDoc);
    FLastResult = SearchText(0, 0, AText, MatchCase, &AReplacement);
    return FLastResult;
}

bool TFinder::ReplaceNext()
{
    if (FFindText.isEmpty() || FEditor.IsEmpty())
        return false;
    const QString replacement = FReplaceText;
    const auto [start, skip] = caretSearchStart(FEditor, false);
    FLastResult = SearchText(start, skip, FFindText, FFindMatchCase, &replacement);
    return FLastResult;
}

bool TFinder::ReplaceAll(const QString &AText, const QString &AReplacement, bool MatchCase)
{
    if (AText.isEmpty() || FEditor.IsEmpty())
        return false;
    FEditor.SetCaret(cpBeginDoc);
    // One undo step for all of it, and the document measured once at the
    // end: a snapshot and a layout per match would cost the document's size
    // for each of thousands of matches.
    TEditTransaction edit(FEditor, {.Undo = TEditTransaction::TUndo::Group, .UpdateBracket = true});
    // Every round starts behind the text it put in and consumes at least one
    // character of the document as it was, so the rounds are bounded by its
    // length whatever a host's handlers do in between.
    qint64 rounds = 1;
    for (const auto &element : Core().Context().Content())
        rounds += element->Text.size();
    const int elements = FEditor.ElementCount();
    bool replaced = false;
    for (qint64 round = 1; round <= rounds; ++round) {
        TREElement *c = liveCaretElement(FEditor);
        if (!c || !SearchText(FEditor.ElementIndex(c), Caret().CharIndex(), AText, MatchCase, &AReplacement))
            break;
        replaced = true;
        // How far through the document the replacing has come.
        if (round % 256 == 0)
            qx::ReportProgress(FEditor.ElementIndex(Caret().Element), elements);
    }
    FLastResult = replaced;
    return replaced;
}

bool TFinder::Highlight(const QString &AText, bool MatchCase)
{
    bool found = FindFirst(AText, MatchCase);
    const bool any = found;
    // Marking splits runs and moves the caret; every next match must still
    // lie further on.
    int last = -1;
    while (found) {
        const int at = FEditor.SelStart();
        if (at <= last)
            break;
        last = at;
        FEditor.SetSelectionHighlight();
        found = FindNext();
    }
    if (any)
        FEditor.ClearSelection();
    return any;
}

void TFinder::UnHighlight()
{
    const TContext &content = Core().Context();
    for (int i = 0; i < content.Count(); ++i) {
        TREElement *element = content.Items(i);
        if (element->Highlight) {
            element->Highlight = false;
            Core().Changed(i, i + 1);
        }
    }
    FEditor.TidyElements();
    FEditor.RefreshContent();
}

} // namespace qx::richtext
