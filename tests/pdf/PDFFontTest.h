#pragma once
// A document writer with fonts from the fake provider and the fake graphics
// library attached, text drawn the way the graphics library draws it, and
// reading objects back out of the finished file.
#include "../platform/fonts/FakeFontProvider.h"
#include "FakeGraphicsLib.h"
#include "PDFTestWriter.h"
#include "pdf/fonts/GeneralPDFLibFont.h"
#include "support/QtPrinters.h"

#include <QRegularExpression>

#include <zlib.h>

namespace qx::pdf::test {

struct FontWriter {
    std::shared_ptr<qx::fonts::FontProvider> provider;
    std::shared_ptr<TQxGeneralPDFLib> writer;
    std::shared_ptr<FakeGraphicsLib> graphics = TQxPDFGraphicsLibBase::New<FakeGraphicsLib>();

    explicit FontWriter(std::shared_ptr<qx::fonts::FontProvider> AProvider =
                            std::make_shared<qx::fonts::testing::FakeFontProvider>())
        : provider(std::move(AProvider)), writer(MakeWriter(provider))
    {
        writer->SetPDFGraphicsLib(graphics);
        writer->SetPDFInitializationLib(graphics);
    }

    TQxPDFGraphicsLibOutputWriter &Out() { return writer->Output(); }

    void Begin()
    {
        writer->BeginDocument(QString());
        writer->NewPage();
    }

    void SelectFont(const QString &AName, TFontStyles AStyle = {})
    {
        graphics->Font().SetName(AName);
        graphics->Font().SetStyle(AStyle);
        Out().NotifyFontChanged();
    }

    // Notification first, then one text object, as every text operation of
    // the graphics library does.
    void Draw(const QString &AText, float AX = 72, float AY = 700)
    {
        TQxPDFGraphicsLibOutputWriter &out = Out();
        if (TQxPDFGraphicsLibOutputWriter::IsUnicodeString(AText))
            out.NotifyUnicode(AText);
        else
            out.NotifyText(AText);
        out.BeginText();
        out.WriteFont();
        out.WriteFontColor();
        out.MoveTextTo({AX, AY});
        out.AddText(AText);
        out.EndText();
    }

    QByteArray End() { return writer->EndDocument(false).value_or(QByteArray()); }

    // "FName simple|composite [inactive]" for every font, in the order made.
    QStringList Fonts() const
    {
        QStringList fonts;
        for (const TQxGeneralPDFLibFont *font : writer->FontList())
            fonts << font->FName + (font->FUnicode ? QStringLiteral(" composite") : QStringLiteral(" simple"))
                         + (font->IsInactive() ? QStringLiteral(" inactive") : QString());
        return fonts;
    }
};

// The text between "n 0 obj" CR LF and the next "endobj"; empty when the
// object was not written.
inline QString ObjectText(const QByteArray &APdf, int ANumber)
{
    const QString text = Latin1(APdf);
    const QString head = QStringLiteral("\r\n%1 0 obj\r\n").arg(ANumber);
    const qsizetype start = text.indexOf(head);
    if (start < 0)
        return {};
    const qsizetype body = start + head.size();
    return text.mid(body, text.indexOf(QStringLiteral("endobj"), body) - body);
}

// The inflated data of stream object n.
inline QByteArray StreamData(const QByteArray &APdf, int ANumber)
{
    const QString object = ObjectText(APdf, ANumber);
    const auto length = QRegularExpression(QStringLiteral("/Length (\\d+)")).match(object);
    const qsizetype data = object.indexOf(QStringLiteral("stream\r\n"));
    if (!length.hasMatch() || data < 0)
        return {};
    const QByteArray compressed = object.mid(data + 8, length.captured(1).toInt()).toLatin1();
    for (qsizetype capacity = 4096; capacity <= 64 * 1024 * 1024; capacity *= 4) {
        QByteArray out(capacity, '\0');
        uLongf size = uLongf(out.size());
        const int rc = uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                                  reinterpret_cast<const Bytef *>(compressed.data()), uLong(compressed.size()));
        if (rc == Z_OK) {
            out.truncate(qsizetype(size));
            return out;
        }
        if (rc != Z_BUF_ERROR)
            break;
    }
    return {};
}

// The lines of the cross-reference table, entry 0 first.
inline QStringList XRefLines(const QByteArray &APdf)
{
    const QString text = Latin1(APdf);
    const qsizetype start = text.indexOf(QStringLiteral("xref\r\n"));
    const qsizetype end = text.indexOf(QStringLiteral("trailer"), start);
    return text.mid(start, end - start).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(2);
}

} // namespace qx::pdf::test
