// Merge fields: runs that stand for a named value. Merging fills them from a
// name=value list or the host, keeping a copy of the document with its
// fields so that UnMerge can bring them back.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/model/GraphicElement.h"

namespace qx::richtext {

namespace {

// The list's name=value lookup: the first line whose part before its first
// "=" is the name, letter case ignored; -1 when there is none.
int indexOfName(const TQxRichEditorBase::TMergeList &AList, const QString &AName)
{
    for (size_t i = 0; i < AList.size(); ++i) {
        const qsizetype separator = AList[i].Line.indexOf(u'=');
        if (separator >= 0
            && QStringView(AList[i].Line).left(separator).compare(AName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

} // namespace

void TQxRichEditorBase::SetSelectionMergeField(const QString &AMergeName)
{
    CollectSelectionElements(stDefault);
    // Deleting takes elements out of SelectionElements.
    const std::vector<TREElement *> collected = FSelectionElements;
    // The joined text must not stay beside the runs it came from when the
    // deletions are refused.
    if (collected.size() > 1 && !DoModified()) {
        RefreshContent();
        return;
    }
    if (!collected.empty()) {
        PushUndo();
        TREElement *field = collected.front();
        QString text;
        for (const TREElement *element : collected)
            text += element->Text;
        field->MergeRef = AMergeName;
        field->Text = text;
        for (auto it = collected.rbegin(); it + 1 != collected.rend(); ++it)
            DeleteElement(*it);
        SelectWordAtCaret();
    }
    RefreshContent();
}

void TQxRichEditorBase::RestoreMergeFields()
{
    // The merged document goes through the one routine that frees live
    // elements, so no link outlives it.
    DestroyAllElements();
    CopyContent(*FMergeContext, *FContext, *FMergeContext->Caret(), *FMergeContext->Selection());
    EnsureCaret();
}

void TQxRichEditorBase::Merge(const TMergeList &NamesAndValues)
{
    if (FIsMerged) {
        // The live document shows values: merging again starts from the
        // fields, and the copy that keeps them stays as it is.
        RestoreMergeFields();
    } else {
        FMergeContext->Clear();
        CopyContent(*FContext, *FMergeContext, *FCaret, *FSelection);
    }
    for (int i = 0; i < ElementCount(); ++i) {
        TREElement *element = GetElement(i);
        if (element->MergeRef.isEmpty())
            continue;
        if (const int entry = indexOfName(NamesAndValues, element->MergeRef); entry >= 0) {
            const TMergeItem &item = NamesAndValues[size_t(entry)];
            element->Text = item.Line.mid(item.Line.indexOf(u'=') + 1);
            if (!item.Picture.isNull()) {
                auto picture = std::make_unique<TPictureElement>();
                picture->SetPicture(item.Picture);
                picture->Font = element->Font;
                FContext->Insert(i, std::move(picture));
                ++i;
            }
            element->MergeRef.clear();
            continue;
        }
        QString value;
        bool doMerge = true;
        DoMergeField(element->MergeRef, value, doMerge);
        // The host may have changed the document in the handler.
        const int now = ElementIndex(element);
        if (now < 0)
            continue;
        i = now;
        if (doMerge) {
            element->Text = value;
            element->MergeRef.clear();
        }
    }
    FIsMerged = true;
    RefreshContent();
}

void TQxRichEditorBase::UnMerge()
{
    if (FMergeContext->IsEmpty()) {
        // A merged empty document has nothing to bring back.
        FIsMerged = false;
        return;
    }
    RestoreMergeFields();
    // Spent: a later UnMerge must not take back what was edited since.
    FMergeContext->Clear();
    ClearSelection();
    FIsMerged = false;
    RefreshContent();
}

void TQxRichEditorBase::GetMergeFields(QStringList &AList) const
{
    for (const auto &element : FContext->Content())
        if (!element->MergeRef.isEmpty())
            AList.append(element->MergeRef);
}

void TQxRichEditorBase::DoMergeField(const QString &AMergeName, QString &AValue, bool &DoMerge)
{
    if (OnMergeField)
        OnMergeField(this, AMergeName, AValue, DoMerge);
}

} // namespace qx::richtext
