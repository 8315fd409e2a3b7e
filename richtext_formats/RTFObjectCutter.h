#pragma once
// The RTF reader's object cutter: one pass over the bytes that finds the
// groups and the pieces of each group (the text before its first nested
// group, and each stretch after one), as TQxRTFDocument::ParseRTF describes
// them. What it does with a piece is up to its receiver, group by group:
// copy it into an object as the object table holds it, hand over where its
// text lies in the bytes, or pass over it without looking.
#include "richtext_formats/RTFDocument.h"

#include <QByteArray>
#include <QByteArrayView>

namespace qx::formats {

enum class TRTFGroupMode {
    // Pieces become TQxRTFObject records exactly as the object table holds
    // them (line ends, words and data apart).
    Materialize,
    // Pieces are handed over as the stretch of bytes the scan reads: the
    // opening words and the data of a group's first piece, the data of a
    // continuation. Bytes the cutter drops inside a piece (a \bin word and
    // its data, braces nested too deep) are cut out of a copy.
    View,
    // Pieces are not handed over; the group's nested groups are still opened
    // and closed, so a receiver can take one of them up again.
    Skip,
};

struct TRTFPiece {
    int Index = 0; // number of the object in the document's object order
    int Depth = 0;
    int Group = -1;
    int Parent = -1;
    bool Continuation = false;
    // Materialize: the object, which the receiver may take; null otherwise.
    // The document's first object comes this way whatever its group's mode.
    TQxRTFObject *Object = nullptr;
    // View: the text the scan reads.
    bool HasText = false;
    QByteArrayView Text;
};

class TRTFCutterReceiver {
public:
    virtual ~TRTFCutterReceiver() = default;
    // A group opens at nesting depth ADepth. AType is its first word as the
    // cutter will record it, AStarName for a "\*" group the letters of the
    // word after it. Returns how its pieces are to be handed over.
    virtual TRTFGroupMode OpenGroup(int AGroup, int ADepth, QByteArrayView AType, QByteArrayView AStarName) = 0;
    // A piece is complete: no later byte belongs to it. Pieces come in the
    // order the object table lists them.
    virtual void Piece(TRTFPiece &APiece) = 0;
    // The group closed (or the text ended inside it), after its last piece.
    virtual void CloseGroup(int AGroup, int ADepth) = 0;
    // A group opens nested deeper than limits::MaxRtfGroupDepth, where no
    // group of its own is made (arguments as for OpenGroup): true when its
    // text stays in the group around it, its braces dropped; false when it
    // is passed over whole, nested groups and all.
    virtual bool KeepsDeepGroup(QByteArrayView AType, QByteArrayView AStarName) = 0;
};

// Cuts the first group of ARTF and the groups nested in it; bytes before it
// and after it are not read. Raises qx::Error when the text holds more than
// limits::MaxRtfObjects objects.
void CutRTFObjects(const QByteArray &ARTF, TRTFCutterReceiver &AReceiver);

} // namespace qx::formats
