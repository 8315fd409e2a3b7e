#pragma once
// The list elements: a list runs from a TBulletStart to a TBulletEnd, and each
// item begins with a TBulletElement marker.
#include "richtext/model/REElement.h"

namespace qx::richtext {

class TBulletElement : public TREElement {
public:
    TBulletElement();
    // Width is measured, not copied.
    void Assign(const TREElement *ASource) override;
    std::unique_ptr<TREElement> Create() const override;
    QSize Size() const override { return QSize(Width, 0); }

    TBulletType Type = btCircle;
    QString BulletFont;  // family the marker glyph is drawn in
    QString Bullet;      // custom marker text
    QString BulletFormat = QStringLiteral("%d."); // number format, one integer placeholder
    qint32 Index = 0;    // item number from 0
    qint32 Width = 12;   // marker width, measured when made or refonted
    qint32 Spacing = 0;  // gap after the marker
};

// The letters a lettered list shows for its item numbered ANumber (from 1):
// a to z, then aa, ab, ... as word processors and browsers go on; empty
// below 1.
QString ListLetters(qint64 ANumber);

class TBulletStart : public TREElement {
public:
    TBulletStart();
    void Assign(const TREElement *ASource) override;
    std::unique_ptr<TREElement> Create() const override;

    qint32 StartIndent = 0; // indent of the text before the list was made
};

class TBulletEnd : public TREElement {
public:
    TBulletEnd();
    std::unique_ptr<TREElement> Create() const override;
};

} // namespace qx::richtext
