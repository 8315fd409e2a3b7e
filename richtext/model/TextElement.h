#pragma once
// A run of text in one format.
#include "richtext/model/REElement.h"

namespace qx::richtext {

class TTextElement : public TREElement {
public:
    TTextElement();

    void Assign(const TREElement *ASource) override;
    std::unique_ptr<TREElement> Create() const override;
    // Base formatting plus Error, Highlight, Indent, Baseline and the font;
    // Hint, Comment, Tag, TagText, StyleTag, Line and FontCharset do not count.
    bool Equal(const TREElement *AElement) const override;
    int TextLength() const override;
    int IndexAtEnd() const override;

    // Equal in every attribute that is stored or drawn, so that joining the
    // two runs loses nothing; Equal alone would drop a hint or a comment.
    bool SameAttributes(const TTextElement &AOther) const;

    qint32 StyleTag = 0; // 0 as typed, 1 upper case, 2 lower case
    bool Tab = false;
    bool LineBreak = false;
    mutable qint32 TextWidth = 0;  // written by layout
    mutable qint32 TextHeight = 0; // written by layout
    bool Error = false; // spelling-error mark
    bool Line = false;
};

} // namespace qx::richtext
