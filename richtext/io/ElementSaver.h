#pragma once
// The three carrier records of the native rich-text stream. Each carrier has
// one stored property that holds the payload: the document state, an
// element's class name, or an element. The carriers map the payload's stored
// properties onto object-stream records and back, byte for byte as the native
// format lays them out (property order, the "SaveState."/"SaveElement."
// paths, empty strings left out).
#include "richtext/io/MemoState.h"
#include "richtext/io/StreamPictures.h"
#include "richtext/model/REElement.h"

#include "platform/objectstream/ObjectWriter.h"
#include "platform/objectstream/Record.h"

#include <QString>

namespace qx::richtext {

// Reading raises objectstream::StreamError when a record does not fit its
// carrier: another carrier's record, a property the payload does not have or
// cannot be written, an enumeration or set member that does not exist, a
// value of the wrong kind, or picture data that is not a PNG image. Whatever
// was set before the fault stays set; callers discard the payload.
//
// Each carrier also answers GetVersionNumber: the four parts of a version
// joined by ".", as "1.0.2.15".

class TStateSaver {
public:
    static const QString ClassName;
    static QString GetVersionNumber(int AMaj, int AMin, int ARel, int ABld);

    explicit TStateSaver(TMemoState &AState) : SaveState(AState) {}

    void Write(objectstream::ObjectWriter &AWriter) const;
    void Read(const objectstream::Record &ARecord);

    TMemoState &SaveState;
};

class TElementClassSaver {
public:
    static const QString ClassName;
    static QString GetVersionNumber(int AMaj, int AMin, int ARel, int ABld);

    void Write(objectstream::ObjectWriter &AWriter) const;
    void Read(const objectstream::Record &ARecord);

    QString ElementClass;
};

class TElementSaver {
public:
    static const QString ClassName;
    static QString GetVersionNumber(int AMaj, int AMin, int ARel, int ABld);

    // APictures: the pictures of the whole stream the record belongs to;
    // without them the record's picture stands alone.
    explicit TElementSaver(TREElement &AElement, TStreamPictures *APictures = nullptr)
        : SaveElement(AElement), FPictures(APictures)
    {
    }

    // A picture travels as PNG; a picture that cannot be encoded raises
    // "Saving bitmap failed." before anything of the record is written.
    void Write(objectstream::ObjectWriter &AWriter) const;
    // A picture too large to take in leaves the element without it and sets
    // PictureLeftOut.
    void Read(const objectstream::Record &ARecord);

    TREElement &SaveElement;
    bool PictureLeftOut = false;

private:
    TStreamPictures *FPictures;
};

} // namespace qx::richtext
