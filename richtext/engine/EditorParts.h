#pragma once
// The parts of the editor as the editor holds them: one object, so that each
// part reaches the others it works with. Each part owns its own state and
// says in its header what that is; this file only puts them together, in the
// order they are made (a part may keep a reference to one made before it).
//
//   the document                engine/ContentCore     (positions and links too)
//   settings                    engine/EditorSettings
//   undo, modified, typing run  edit/EditHistory       (and the EditTransaction guard)
//   layout and hit-testing      layout/LayoutEngine
//   painting                    layout/Painter
//   adding and inserting        edit/Insertion
//   typing                      edit/Typing
//   Enter                       edit/ParagraphBreak
//   deleting, tidying runs      edit/Deletion
//   selection attributes        edit/Formatting
//   lists and indents           edit/Lists
//   keys and caret movement     navigation/Navigator
//   words                       navigation/Words
//   find and replace            tools/Finder
//   merge fields                tools/MergeFields
//   spelling, word ends         tools/Spelling
//   the native stream           io/NativeStream
//   plain text                  io/PlainText
//   the clipboard               io/ClipboardTransfer
#include "richtext/edit/Deletion.h"
#include "richtext/edit/EditHistory.h"
#include "richtext/edit/Formatting.h"
#include "richtext/edit/Insertion.h"
#include "richtext/edit/Lists.h"
#include "richtext/edit/ParagraphBreak.h"
#include "richtext/edit/Typing.h"
#include "richtext/engine/ContentCore.h"
#include "richtext/engine/EditorPart.h"
#include "richtext/engine/EditorSettings.h"
#include "richtext/io/ClipboardTransfer.h"
#include "richtext/io/NativeStream.h"
#include "richtext/io/PlainText.h"
#include "richtext/layout/LayoutEngine.h"
#include "richtext/layout/Painter.h"
#include "richtext/navigation/Navigator.h"
#include "richtext/navigation/Words.h"
#include "richtext/tools/Finder.h"
#include "richtext/tools/MergeFields.h"
#include "richtext/tools/Spelling.h"

namespace qx::richtext {

struct TEditorParts {
    explicit TEditorParts(TQxRichEditorBase &AEditor)
        : History(AEditor, Core),
          Layout(AEditor, Settings, TContentView(Core)),
          Painter(AEditor, Settings, TContentView(Core), Layout),
          Insertion(AEditor, *this),
          Typing(AEditor, *this),
          ParagraphBreak(AEditor, *this),
          Deletion(AEditor, *this),
          Formatting(AEditor, *this),
          Lists(AEditor, *this),
          Navigator(AEditor, *this),
          Words(AEditor, *this),
          Finder(AEditor, *this),
          MergeFields(AEditor, *this),
          Spelling(AEditor, *this),
          Stream(AEditor, *this),
          PlainText(AEditor, *this),
          Clipboard(AEditor, *this)
    {
    }

    TEditorSettings Settings;
    TContentCore Core;
    TEditHistory History;
    TLayoutEngine Layout;
    TPainter Painter;
    TInsertion Insertion;
    TTyping Typing;
    TParagraphBreak ParagraphBreak;
    TDeletion Deletion;
    TFormatting Formatting;
    TLists Lists;
    TNavigator Navigator;
    TWords Words;
    TFinder Finder;
    TMergeFields MergeFields;
    TSpelling Spelling;
    TNativeStream Stream;
    TPlainText PlainText;
    TClipboardTransfer Clipboard;
    // Set while the editor is being destroyed: its hooks must not reach a
    // host that is already going.
    bool Destroying = false;
    // The pictures the last read left out (PicturesLeftOut): what the read
    // tells its caller, kept until the next read.
    int PicturesLeftOut = 0;
    int PicturesDamaged = 0;
    // The digest of the bytes the document's bitmaps came from or were
    // written as, and the bitmap's cache key (NotePictureSources); keys
    // the document no longer shows are dropped now and then.
    QHash<QByteArray, qint64> PictureSources;
    // The editor whose document this one is read beside, and whether it
    // goes into it (ReadPicturesBeside).
    const TQxRichEditorBase *PicturesBeside = nullptr;
    bool PicturesInto = false;
};

inline TContentCore &TEditorPart::Core() const
{
    return FParts.Core;
}

inline TEditorSettings &TEditorPart::Settings() const
{
    return FParts.Settings;
}

inline TEditHistory &TEditorPart::History() const
{
    return FParts.History;
}

inline TCaret &TEditorPart::Caret() const
{
    return FParts.Core.Caret();
}

inline TSelection &TEditorPart::Selection() const
{
    return FParts.Core.Selection();
}

} // namespace qx::richtext
