#pragma once
// Words around a position: collecting, selecting and replacing the word at
// the caret or at a point. A word may run over several neighbouring text
// runs; any other element ends it. It keeps no state of its own.
#include "richtext/engine/EditorPart.h"

#include <QString>

namespace qx::richtext {

class TREElement;

class TWords : public TEditorPart {
public:
    using TEditorPart::TEditorPart;

    QString CollectWord(TREElement *AElement, int APosition, bool ASelect, bool ASpaceOnly, int *AStart);
    QString SelectWordAtCaret();
    QString WordAtCaret();
    void GetWordAndIndexAtCaret(QString &AValue, int &AIndex, bool SpaceOnly);
    void UpdateWordAndIndexAtCaret(const QString &AValue, int AIndex, bool SpaceOnly);
    QString WordAtXY(int X, int Y);
    QString SelectWordAtXY(int X, int Y);
};

} // namespace qx::richtext
