// Measuring and drawing for the engine with Qt, the paint event and the
// caret blink.
#include "richtext/control/RichEditor.h"

#include "platform/fonts/FamilySubstitutes.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <mutex>

namespace qx::richtext {

namespace {

// Every word measured once per font would grow the cache with the document;
// past this it starts again.
constexpr qsizetype MaxMeasureCache = 50000;
// Texts longer than this are measured but not kept.
constexpr qsizetype MaxKeptText = 64;
constexpr qsizetype MaxMeasuredFonts = 4096;
// Sizes from documents are drawn within what the font engine handles well.
constexpr double MinFontSize = 1;
constexpr double MaxFontSize = 1000;

// A family name as fontconfig compares them: letter case and blanks do not
// count.
QString comparableFamily(const QString &AFamily)
{
    QString name = AFamily.toCaseFolded();
    name.remove(u' ');
    return name;
}

// The family the toolkit is asked for in place of a document's. Each
// family the toolkit is asked for costs a look-up of fontconfig's and a font
// engine of its own, and its cache of engines is walked as it grows: a
// document naming thousands of families would take minutes to show. A name
// is read as the toolkit reads it (families cut at commas, quotes and a
// foundry in brackets taken off), and each family that resolves as another
// does is put as that one: a family no installed font carries, which
// fontconfig's rules do not mention either, resolves to the configuration's
// default fonts like every other such name, so all of them become one
// name; an installed family spelt with other letter cases or blanks
// becomes its own name, and a family the rules speak of the first spelling
// met of it (fontconfig takes them alike). What is left of the name reads
// back as the same list of families, so it resolves as the name did, and
// the many names a document may hold meet the toolkit as a few.
class TToolkitFamilies {
public:
    QString Of(const QString &AFamily)
    {
        const std::lock_guard lock(FLock);
        if (FInstalled.isEmpty() || FDatabaseGeneration != GFontDatabaseGeneration) {
            FInstalled.clear();
            FInstalledFoundries.clear();
            // A family several foundries make is listed once for each, as
            // "Family [Foundry]".
            for (const QString &listed : QFontDatabase::families()) {
                QStringList foundries;
                const QStringList families = fonts::toolkitFamiliesOf(listed, &foundries);
                if (families.size() != 1 || families.front().isEmpty())
                    continue;
                const QString key = comparableFamily(families.front());
                if (!FInstalled.contains(key))
                    FInstalled.insert(key, families.front());
                if (!foundries.front().isEmpty())
                    FInstalledFoundries.insert(key + u'[' + foundries.front().toCaseFolded(), foundries.front());
            }
            FKnown.clear();
            FSpellings.clear();
            FDatabaseGeneration = GFontDatabaseGeneration;
        }
        if (const auto it = FKnown.constFind(AFamily); it != FKnown.cend())
            return *it;
        const QString family = Resolved(AFamily);
        // Names come from documents: what is kept starts again rather than
        // grows without bound, at a bound no document's names reach (the
        // layout asks for every name again at each walk: starting again in
        // the middle of a document would look up its names again and again).
        if (FKnown.size() >= MaxKnown)
            FKnown.clear();
        FKnown.insert(AFamily, family);
        return family;
    }

    // Fonts added or taken away while the program runs.
    static inline std::atomic<int> GFontDatabaseGeneration = 0;

private:
    QString Resolved(const QString &AName)
    {
        if (AName.trimmed().isEmpty())
            return AName;
        QStringList foundries;
        const QStringList families = fonts::toolkitFamiliesOf(AName, &foundries);
        QStringList resolved;
        QSet<QString> seen;
        for (qsizetype i = 0; i < families.size(); ++i) {
            // A family met again after one that did not match adds nothing.
            QString family = ResolvedFamily(families[i], foundries[i]);
            if (!seen.contains(family)) {
                seen.insert(family);
                resolved << std::move(family);
            }
        }
        return resolved.join(QStringLiteral(", "));
    }

    QString ResolvedFamily(const QString &AFamily, const QString &AFoundry)
    {
        const auto withFoundry = [&](const QString &AName, const QString &AFoundryName) {
            return AFoundryName.isEmpty() ? AName : AName + QStringLiteral(" [") + AFoundryName + u']';
        };
        // The toolkit matches an empty family to any font, and a family of
        // its own substitution table by that table.
        if (AFamily.isEmpty() || !QFont::substitutes(AFamily).isEmpty())
            return withFoundry(AFamily, AFoundry);
        const QString key = comparableFamily(AFamily);
        if (const auto installed = FInstalled.constFind(key); installed != FInstalled.cend()) {
            // The foundry as the font database spells it, which compares
            // foundries in either case.
            const QString foundry =
                AFoundry.isEmpty() ? QString()
                                   : FInstalledFoundries.value(key + u'[' + AFoundry.toCaseFolded(), AFoundry);
            return withFoundry(*installed, foundry);
        }
        // No font of the family is installed, so a foundry picks nothing.
        if (fonts::substitutedLikeAnyName(AFamily))
            return fonts::unmentionedFamilyName();
        const QString spelling = fonts::fontconfigKey(AFamily);
        if (const auto spelt = FSpellings.constFind(spelling); spelt != FSpellings.cend())
            return *spelt;
        if (FSpellings.size() >= MaxSpellings)
            FSpellings.clear();
        FSpellings.insert(spelling, AFamily);
        return AFamily;
    }

    static constexpr qsizetype MaxKnown = qsizetype(1) << 20;
    static constexpr qsizetype MaxSpellings = 65536;
    std::mutex FLock;
    QHash<QString, QString> FInstalled; // installed families by comparableFamily
    // Their foundries, by comparableFamily, "[" and the case-folded foundry.
    QHash<QString, QString> FInstalledFoundries;
    QHash<QString, QString> FKnown;     // what each name asked for became
    QHash<QString, QString> FSpellings; // the first spelling of a rule's family met, by fontconfigKey
    int FDatabaseGeneration = -1;
};

QString toolkitFamily(const QString &AFamily)
{
    static TToolkitFamilies families;
    static const bool watched = [] {
        if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QObject::connect(application, &QGuiApplication::fontDatabaseChanged, application,
                             [] { ++TToolkitFamilies::GFontDatabaseGeneration; });
        return true;
    }();
    Q_UNUSED(watched);
    return families.Of(AFamily);
}

} // namespace

QString TQxRichEditor::ToolkitFamily(const QString &AFamily)
{
    return AFamily == QLatin1String("Wingdings") ? SymbolFamily : toolkitFamily(AFamily);
}

QFont TQxRichEditor::ToQFont(const TFont &AFont)
{
    QFont font(ToolkitFamily(AFont.Family));
    const double size = std::isfinite(AFont.Size) && AFont.Size > 0 ? AFont.Size : 8;
    font.setPointSizeF(std::clamp(size, MinFontSize, MaxFontSize));
    font.setBold(AFont.Style.testFlag(fsBold));
    font.setItalic(AFont.Style.testFlag(fsItalic));
    font.setUnderline(AFont.Style.testFlag(fsUnderline));
    font.setStrikeOut(AFont.Style.testFlag(fsStrikeOut));
    return font;
}

TQxRichEditor::TFontKey TQxRichEditor::KeyOf(const TFont &AFont)
{
    return {AFont.Family, std::bit_cast<quint32>(AFont.Size), int(AFont.Style.toInt())};
}

void TQxRichEditor::ClearMeasureCache()
{
    FMeasures.clear();
    FLastMeasures = nullptr;
    FMeasuredTexts = 0;
    MeasurementsChanged();
}

void TQxRichEditor::CheckMeasureCache()
{
    const double dpi = viewport()->logicalDpiY();
    if (FCacheLogicalDpi != dpi) {
        ClearMeasureCache();
        FCacheLogicalDpi = dpi;
    }
}

TQxRichEditor::TFontMeasures &TQxRichEditor::MeasuresOf(const TFont &AFont) const
{
    if (FLastMeasures && FLastFontKey.SizeBits == std::bit_cast<quint32>(AFont.Size)
        && FLastFontKey.Style == int(AFont.Style.toInt()) && FLastFontKey.Family == AFont.Family)
        return *FLastMeasures;
    FLastFontKey = KeyOf(AFont);
    if (const auto it = FMeasures.constFind(FLastFontKey); it != FMeasures.cend()) {
        FLastMeasures = it->get();
        return *FLastMeasures;
    }
    // Families that resolve through one name to the toolkit share their
    // widths too. Family names come from documents: the fonts kept start
    // again rather than grow without bound.
    if (FMeasures.size() >= MaxMeasuredFonts) {
        FMeasures.clear();
        FMeasuredTexts = 0;
    }
    TFontKey toolkitKey = FLastFontKey;
    toolkitKey.Family = ToolkitFamily(AFont.Family);
    std::shared_ptr<TFontMeasures> &shared = FMeasures[toolkitKey];
    if (!shared)
        shared = std::make_shared<TFontMeasures>(QFontMetricsF(ToQFont(AFont), viewport()));
    const std::shared_ptr<TFontMeasures> measures = shared;
    FMeasures.insert(FLastFontKey, measures);
    FLastMeasures = measures.get();
    return *measures;
}

QRectF TQxRichEditor::MeasureText(const QString &AText, const TFont &AFont, const QSizeF &) const
{
    // One line never wraps, so the box does not change the rectangle.
    TFontMeasures &measures = MeasuresOf(AFont);
    // Words are kept; a long text (a piece of a huge word) is measured once
    // by the layout and would only crowd them out.
    const bool keep = AText.size() <= MaxKeptText;
    if (keep)
        if (const auto it = measures.Texts.constFind(AText); it != measures.Texts.cend())
            return *it;
    const QRectF rect = measures.Metrics.boundingRect(
        QRectF(0, 0, 1e6, 1e6),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextIncludeTrailingSpaces, AText);
    if (keep) {
        if (FMeasuredTexts >= MaxMeasureCache) {
            for (const auto &kept : std::as_const(FMeasures))
                kept->Texts.clear();
            FMeasuredTexts = 0;
        }
        measures.Texts.insert(AText, rect);
        ++FMeasuredTexts;
    }
    return rect;
}

void TQxRichEditor::SetFont(const TFont &AFont)
{
    // The control font is the font of new text; what is measured names its
    // own font, so the widths stay.
    TQxRichEditorBase::SetFont(AFont);
    RefreshContent();
}

double TQxRichEditor::BufferScale() const
{
    return viewport()->devicePixelRatioF();
}

bool TQxRichEditor::IsControlFocused() const
{
    return hasFocus() || AlwaysFocus();
}

void TQxRichEditor::DrawTextFragment(QPainter &ACanvas, const QString &AText, const TFont &AFont,
                                     const QRect &ARect, TAlphaColor AColor)
{
    ACanvas.save();
    ACanvas.setFont(ToQFont(AFont));
    ACanvas.setPen(QColor::fromRgba(AColor));
    // A fragment is a piece of a line placed from left to right, often a
    // word and the blank after it: laid out on its own as right-to-left
    // text, its blank would go to its left and the words would run into one
    // another. Right-to-left script within it still reads right to left.
    ACanvas.drawText(ARect,
                     Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextDontClip
                         | Qt::TextForceLeftToRight,
                     AText);
    ACanvas.restore();
}

bool TQxRichEditor::DrawGraphic(QPainter &ACanvas, const QRectF &ARect, const QString &AID)
{
    if (!OnDrawGraphic)
        return false;
    ACanvas.save();
    OnDrawGraphic(this, ACanvas, ARect, AID);
    ACanvas.restore();
    return true;
}

void TQxRichEditor::DrawCaret(QPainter &ACanvas)
{
    if (!FReadOnly)
        TQxRichEditorBase::DrawCaret(ACanvas);
}

QRect TQxRichEditor::CaretRect() const
{
    const QPointF view = GetViewportPosition();
    const QPoint at = Caret()->XY - QPoint(LayoutPixels(view.x()), LayoutPixels(view.y()));
    return QRect(at.x() - 2, at.y() - 2, 6, std::max(0, Caret()->LH) + 4);
}

void TQxRichEditor::PaintBuffer()
{
    const bool content = !CaretUpdate() || Buffer().isNull();
    SetPaintOnlyChanges(!FWholePaintDue);
    FNeedsPaint = false;
    Paint();
    if (content)
        FWholePaintDue = false;
}

void TQxRichEditor::EnsurePainted()
{
    if (!FNeedsPaint)
        return;
    SetCaretUpdate(false);
    CheckMeasureCache();
    PaintBuffer();
}

void TQxRichEditor::paintEvent(QPaintEvent *)
{
    if (FLongEdits > 0 && !Buffer().isNull()) {
        // In the middle of an edit the document is not one to lay out.
        QPainter(viewport()).drawImage(QPointF(0, 0), Buffer());
        return;
    }
    CheckMeasureCache();
    // A blink (no paint pending) shows the buffer again with the caret in
    // its new phase; the content is not laid out again.
    SetCaretUpdate(!FNeedsPaint);
    if (Buffer().isNull() || Buffer().size() != viewport()->size() * BufferScale())
        SetCaretUpdate(false);
    PaintBuffer();
    QPainter painter(viewport());
    painter.drawImage(QPointF(0, 0), Buffer());
    if (DoCaret() && IsControlFocused())
        DrawCaret(painter);
    if (FRestartBlinkOnPaint) {
        FRestartBlinkOnPaint = false;
        RestartBlink();
    }
}

void TQxRichEditor::EndBuffer()
{
    // The paint has just stored where the selection's ends are.
    UpdateSelectionPoints();
}

void TQxRichEditor::BlinkTick()
{
    SetDoCaret(!DoCaret());
    if (IsControlFocused())
        viewport()->update(CaretRect());
}

void TQxRichEditor::RestartBlink()
{
    SetDoCaret(true);
    FBlinkTimer->start();
}

} // namespace qx::richtext
