/*
 * Implements the three list elements. Each Assign copies the base fields first and then its own,
 * and each Create returns an empty element of the same class.
 */
#include "richtext/model/BulletElement.h"

namespace qx::richtext {

TBulletElement::TBulletElement() : TREElement(QStringLiteral("TBulletElement")) {}

void TBulletElement::Assign(const TREElement *ASource)
{
    TREElement::Assign(ASource);
    // Only a source of this class has these fields; from any other class only the base fields are
    // copied.
    if (const auto *src = ElementAs<TBulletElement>(ASource)) {
        Type = src->Type;
        Bullet = src->Bullet;
        BulletFont = src->BulletFont;
        Index = src->Index;
        BulletFormat = src->BulletFormat;
        Spacing = src->Spacing;
    }
}

std::unique_ptr<TREElement> TBulletElement::Create() const
{
    return std::make_unique<TBulletElement>();
}

QString ListLetters(qint64 ANumber)
{
    QString letters;
    // Bijective base 26: taking 1 off before each letter makes 26 give z with no carry. 28 gives
    // b, then n = 1 gives a, so the result is ab.
    for (qint64 n = ANumber; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(char16_t(u'a' + (n - 1) % 26)));
    return letters;
}

TBulletStart::TBulletStart() : TREElement(QStringLiteral("TBulletStart")) {}

void TBulletStart::Assign(const TREElement *ASource)
{
    TREElement::Assign(ASource);
    if (const auto *src = ElementAs<TBulletStart>(ASource))
        StartIndent = src->StartIndent;
}

std::unique_ptr<TREElement> TBulletStart::Create() const
{
    return std::make_unique<TBulletStart>();
}

TBulletEnd::TBulletEnd() : TREElement(QStringLiteral("TBulletEnd")) {}

std::unique_ptr<TREElement> TBulletEnd::Create() const
{
    return std::make_unique<TBulletEnd>();
}

} // namespace qx::richtext
