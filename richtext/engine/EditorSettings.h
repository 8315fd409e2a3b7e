#pragma once
// The editor's settings: the format new text takes, how the editor draws,
// lays out and treats links, and the document information it keeps. Plain
// values that the parts read; the editor's property setters write them.
#include "richtext/engine/AutoCorrect.h"
#include "richtext/engine/RTFEngineInterface.h"
#include "richtext/model/Font.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/PageMargin.h"
#include "richtext/model/RichTextTypes.h"
#include "richtext/model/StyleElement.h"

#include <QString>
#include <memory>
#include <vector>

namespace qx::richtext {

struct TEditorSettings {
    // ---- the format of new text -------------------------------------------
    // The control font and background colour: what GetFont and GetColor
    // answer unless the control overrides them.
    TFont FFont;
    TAlphaColor FColor = 0;
    TAlphaColor FFontColor = claBlack;
    TAlphaColor FDefaultColor = 0;
    TAlignment FAlignment = taLeftJustify;
    TTextBaseLine FFontBaseline = tbRegular;
    // A format chosen with nothing selected waits for the next typed text.
    bool FDefaultChanged = false;
    TSelectionType FSelectionType = stWord;

    // ---- links --------------------------------------------------------------
    TAlphaColor FURLColor = 0xFF0000FFu;
    bool FURLUnderline = true;
    TURLOpen FURLOpen = uoCtrl;
    TURLAuto FURLAuto = uAuto;

    // ---- colours of the selection and of highlighted text -------------------
    TAlphaColor FSelectionTextColor = 0xFFFFFFFFu;
    TAlphaColor FSelectionColor = 0xFF0000FFu;
    TAlphaColor FHighlightColor = 0xFFFFFF00u;
    TAlphaColor FHighlightTextColor = 0xFF000000u;
    bool FHideSelection = false;

    // ---- page and layout ------------------------------------------------------
    qint32 FPageWidth = 0;
    qint32 FPageHeight = 0;
    TPageMargin FPageMargin;
    qint32 FTabSize = 100;
    bool FWantTab = false;
    qint32 FBulletSpacing = 0;
    double FDPIratio = 1.0;
    qint32 FLineSpacing = 0;

    // ---- keyboard ---------------------------------------------------------------
    bool FAllowFormatShortCuts = true;
    bool FAlwaysFocus = false;

    // ---- what the format writers keep per editor --------------------------------
    THTMLImageGeneration FHTMLImages = igFile;
    bool FSpaceAsNbsp = true;
    std::vector<TGDIPPicture> FHTMLImageList;
    // Made by the registered factory when the editor is; nullptr when none is.
    std::unique_ptr<IRichEditorRTFEngine> FRTFEngine;

    // ---- document information -----------------------------------------------------
    QString FAuthor;
    QString FComments;
    QString FTags;
    QString FLastModifiedBy;
    TRTEProducer FProducer = pVCL;
    std::vector<std::unique_ptr<TStyleElement>> FStyles;
    TRichEditorAutoCorrect FAutoCorrect;
};

} // namespace qx::richtext
