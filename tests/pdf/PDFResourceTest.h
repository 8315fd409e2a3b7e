#pragma once
// A document writer whose pages request images, gradients and links the way
// the graphics library does: through the output writer's notifications,
// with the returned names written into the page content.
#include "PDFFontTest.h"

#include "pdf/writer/GeneralPDFLibImage.h"

#include <QPainter>

namespace qx::pdf::test {

// A picture of one colour, with its left half transparent when asked.
inline QImage Picture(int AWidth, int AHeight, QColor AColor, bool ATransparentLeft = false)
{
    QImage image(AWidth, AHeight, QImage::Format_ARGB32);
    image.fill(AColor);
    if (ATransparentLeft) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(0, 0, AWidth / 2, AHeight, Qt::transparent);
    }
    return image;
}

struct ResourceWriter {
    std::shared_ptr<TQxGeneralPDFLib> writer = MakeWriter();

    explicit ResourceWriter(TQxPDFLibStandard AStandard = pdfNone) { writer->SetPDFStandard(AStandard); }

    TQxPDFGraphicsLibOutputWriter &Out() { return writer->Output(); }

    void Begin()
    {
        writer->BeginDocument(QString());
        writer->NewPage();
    }

    // Draws the picture at (10, 10) in its own size; returns the name given.
    QString Image(const QImage &APicture, float AQuality = 1, TAlphaColor ABackground = 0xFFFFFFFF,
                  TQxPDFGraphicsLibImageType AType = itOriginal)
    {
        QString reference;
        Out().NotifyBitmap(APicture, AType, AQuality, ABackground, reference);
        if (!reference.isEmpty())
            Out().WriteString(QStringLiteral("q %1 0 0 %2 10 10 cm %3 Do Q\r\n")
                                  .arg(APicture.width())
                                  .arg(APicture.height())
                                  .arg(reference));
        return reference;
    }

    // Fills the rectangle (PDF coordinates) with a gradient; returns the name given.
    QString Gradient(TAlphaColor AFrom, TAlphaColor ATo, TQxGraphicsFillOrientation AOrientation, const TRectF &ARect)
    {
        QString reference;
        Out().NotifyShading(AFrom, ATo, AOrientation, reference);
        if (!reference.isEmpty())
            Out().WriteString(QStringLiteral("/Pattern cs %1 scn %2 %3 %4 %5 re f\r\n")
                                  .arg(reference)
                                  .arg(ARect.Left)
                                  .arg(ARect.Top)
                                  .arg(ARect.Right - ARect.Left)
                                  .arg(ARect.Bottom - ARect.Top));
        Out().NotifyShadingRect(ARect);
        return reference;
    }

    void Link(const TRectF &ARect, const QString &AURL) { Out().NotifyURL(ARect, AURL); }

    QByteArray End() { return writer->EndDocument(false).value_or(QByteArray()); }
};

} // namespace qx::pdf::test
