#include "richtext/model/RichTextUtils.h"

#include "platform/text/ClippedString.h"

#include <QByteArray>
#include <QIODevice>

namespace qx::richtext {

namespace {

// Upper case one code unit at a time, so that positions in the result are
// positions in the original (a full mapping would turn one letter into two).
QString upperPerCodeUnit(const QString &S)
{
    QString r(S.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < S.size(); ++i)
        r[i] = S.at(i).toUpper();
    return r;
}

} // namespace

QString AlphaColorToHTML(TAlphaColor AColor)
{
    // Written for every run of an HTML page: made digit by digit.
    static constexpr char digits[] = "0123456789ABCDEF";
    QChar text[7] = {u'#'};
    for (int i = 0; i < 6; ++i)
        text[6 - i] = QLatin1Char(digits[(AColor >> (4 * i)) & 0xF]);
    return QString(text, 7);
}

void EncodeBase64Group(const unsigned char *ABytes, int ACount, QString &AOut)
{
    if (ACount < 1)
        return;
    if (ACount > 3)
        ACount = 3;
    AOut += QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(ABytes), ACount).toBase64());
}

QString StreamToBase64(QIODevice &AStream)
{
    AStream.seek(0);
    return QString::fromLatin1(AStream.readAll().toBase64());
}

QString AppendPathSeparator(const QString &APath)
{
    if (APath.isEmpty() || APath.endsWith(QLatin1Char('/')) || APath.endsWith(QLatin1Char('\\')))
        return APath;
    return APath + QLatin1Char('/');
}

bool SameFont(const TFont &A, const TFont &B)
{
    return A == B;
}

QChar CharAt(const QString &S, qsizetype AIndex)
{
    if (AIndex < 1 || AIndex > S.size())
        return QChar(0);
    return S.at(AIndex - 1);
}

QString CopyCharAt(const QString &S, qsizetype AIndex)
{
    if (AIndex < 1 || AIndex > S.size())
        return QString();
    return QString(S.at(AIndex - 1));
}

qsizetype PosFrom(const QString &ASubStr, const QString &S, qsizetype AOffset, bool AMatchCase)
{
    const qsizetype from = (AOffset < 0 ? 0 : AOffset) + 1;
    if (AMatchCase)
        return text::strPosFrom(ASubStr, S, from);
    return text::strPosFrom(upperPerCodeUnit(ASubStr), upperPerCodeUnit(S), from);
}

qsizetype PosInTrimmed(const QString &ASubStr, const QString &S)
{
    qsizetype lead = 0;
    while (lead < S.size() && S.at(lead).unicode() <= 32)
        ++lead;
    qsizetype end = S.size();
    while (end > lead && S.at(end - 1).unicode() <= 32)
        --end;
    const qsizetype p = text::strPosFrom(ASubStr, S.mid(lead, end - lead), 1);
    return p > 0 ? p + lead : lead;
}

void CopyBitmap(const QImage &ASource, QImage &ATarget)
{
    // QImage copies on write, so the target never shares changes with the source.
    ATarget = ASource;
}

} // namespace qx::richtext
