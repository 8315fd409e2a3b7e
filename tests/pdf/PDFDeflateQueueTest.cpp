// The deflate queue the writer compresses finished streams and cuts fonts
// down on: results equal to doing it in place whatever the threads,
// failures raised where the result is taken, and nothing left running
// after a cancel.
#include "PDFTestWriter.h"
#include "PDFToolCheck.h"

#include "pdf/graphics/GeneralPDFGraphicsLib.h"
#include "pdf/writer/PDFDeflateQueue.h"
#include "pdf/writer/PDFGraphicsLibOutputWriter.h"
#include "platform/fonts/FontProvider.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <thread>
#include <vector>

using namespace qx::pdf;

namespace {

// Blocks of different sizes and contents, some empty, some larger than
// zlib's window.
std::vector<QByteArray> Blocks(int ACount)
{
    std::vector<QByteArray> blocks;
    for (int i = 0; i < ACount; ++i) {
        QByteArray block;
        for (int line = 0; line < (i * 37) % 900; ++line)
            block += "BT /FT" + QByteArray::number(i % 7) + " 12 Tf " + QByteArray::number(line * 13 % 611) + " Td ET\r\n";
        blocks.push_back(block);
    }
    return blocks;
}

QByteArray FailOnBad(QByteArrayView AData)
{
    if (AData == "bad")
        throw EQxPDFError(QStringLiteral("Compression error (-4)"));
    return CompressData(AData);
}

// What a fresh zlib stream at the best compression gives.
QByteArray CompressedAfresh(const QByteArray &AData)
{
    uLongf size = compressBound(uLong(AData.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                        reinterpret_cast<const Bytef *>(AData.constData()), uLong(AData.size()), Z_BEST_COMPRESSION),
              Z_OK);
    out.truncate(qsizetype(size));
    return out;
}

} // namespace

// Each thread reuses one deflate stream: nothing of one block may reach the
// next, on the drawing thread or on any other.
TEST(PDFDeflateQueue, EveryBlockCompressesAsWithAFreshStream)
{
    const std::vector<QByteArray> blocks = Blocks(40);
    const auto check = [&] {
        for (int round = 0; round < 2; ++round) {
            for (size_t i = 0; i < blocks.size(); ++i)
                EXPECT_EQ(CompressData(blocks[i]), CompressedAfresh(blocks[i])) << "block " << i;
        }
    };
    check();
    std::thread other(check);
    other.join();
}

TEST(PDFDeflateQueue, ResultsEqualCompressingInPlaceWhateverTheWorkers)
{
    const std::vector<QByteArray> blocks = Blocks(40);
    for (const int workers : {0, 1, 3}) {
        TQxPDFDeflateQueue queue(workers);
        std::vector<TQxPDFDeflateQueue::TTicket> tickets;
        for (const QByteArray &block : blocks)
            tickets.push_back(queue.Submit(block));
        // Taken out of order, some after the caller helped.
        for (size_t i = 0; i < tickets.size(); i += 2)
            EXPECT_EQ(queue.Take(tickets[i]), CompressData(blocks[i])) << workers << " workers, block " << i;
        queue.Help();
        for (size_t i = 1; i < tickets.size(); i += 2)
            EXPECT_EQ(queue.Take(tickets[i]), CompressData(blocks[i])) << workers << " workers, block " << i;
    }
}

TEST(PDFDeflateQueue, FailureIsRaisedWhereItsResultIsTaken)
{
    for (const int workers : {0, 2}) {
        TQxPDFDeflateQueue queue(workers, &FailOnBad);
        const auto good = queue.Submit("good");
        const auto bad = queue.Submit("bad");
        const auto after = queue.Submit("after");
        EXPECT_EQ(queue.Take(good), CompressData("good"));
        try {
            queue.Take(bad);
            ADD_FAILURE() << "no error with " << workers << " workers";
        } catch (const EQxPDFError &error) {
            EXPECT_STREQ(error.what(), "Compression error (-4)");
        }
        // The other blocks are unharmed.
        EXPECT_EQ(queue.Take(after), CompressData("after"));
    }
}

TEST(PDFDeflateQueue, CancelEndsTheWorkersAndKeepsEveryResultObtainable)
{
    const std::vector<QByteArray> blocks = Blocks(30);
    std::vector<TQxPDFDeflateQueue::TTicket> kept;
    {
        TQxPDFDeflateQueue queue(2);
        std::vector<TQxPDFDeflateQueue::TTicket> tickets;
        for (const QByteArray &block : blocks)
            tickets.push_back(queue.Submit(block));
        queue.Cancel();
        // Blocks no worker began are compressed when taken.
        for (size_t i = 0; i < tickets.size(); ++i)
            EXPECT_EQ(queue.Take(tickets[i]), CompressData(blocks[i])) << i;
        // The queue works again after a cancel.
        EXPECT_EQ(queue.Take(queue.Submit("again")), CompressData("again"));
        // Destroyed with blocks waiting and running, whose tickets outlive it.
        for (const QByteArray &block : blocks)
            kept.push_back(queue.Submit(block));
    }
    EXPECT_EQ(kept.size(), blocks.size());
}

TEST(PDFDeflateQueue, StreamsCompressedLaterSettleToTheBytesOfCompressingInPlace)
{
    // Three pages as the document writer ends them: a dictionary stream with
    // the length placeholder, the content, then the stream after it.
    const auto writePages = [](TQxPDFGraphicsLibOutputWriter &AWriter, bool ALater) {
        for (int page = 0; page < 3; ++page) {
            AWriter.StartNewStream();
            TQxPDFGraphicsLibOutputWriterStream *dictionary = AWriter.Stream();
            AWriter.WriteString(QStringLiteral("7 0 obj\r\n<<{LEN}>>\r\nstream\r\n"));
            AWriter.StartContentStream();
            for (int i = 0; i < page * 50; ++i)
                AWriter.MoveTo({float(i), float(page)});
            AWriter.SetStream(dictionary);
            if (ALater)
                AWriter.FinishContentStreamLater(QStringLiteral("{LEN}"), QStringLiteral("/X 1"));
            else
                AWriter.AppendStream(AWriter.FinishContentStream(QStringLiteral("{LEN}"), true, QStringLiteral("/X 1")));
            AWriter.StartNewStream();
            AWriter.WriteString(QStringLiteral("\r\nendstream\r\nendobj\r\n"));
        }
    };
    const auto bytes = [](TQxPDFGraphicsLibOutputWriter &AWriter) {
        QByteArray all;
        for (const auto &stream : AWriter.Streams())
            all += stream->Bytes() + '|';
        return all;
    };
    TQxPDFGraphicsLibOutputWriter inPlace;
    writePages(inPlace, false);
    TQxPDFGraphicsLibOutputWriter later;
    writePages(later, true);
    EXPECT_TRUE(later.HasUnsettledStreams());
    later.SettleCompressedStreams();
    EXPECT_FALSE(later.HasUnsettledStreams());
    EXPECT_EQ(bytes(later), bytes(inPlace));
    // The empty first page takes no worker and no placeholder.
    EXPECT_TRUE(bytes(later).startsWith("7 0 obj\r\n<</Length 0/Filter/FlateDecode/X 1>>"));

    // Pages dropped before they are settled leave nothing behind.
    TQxPDFGraphicsLibOutputWriter dropped;
    writePages(dropped, true);
    dropped.ClearStreams();
    EXPECT_FALSE(dropped.HasUnsettledStreams());
    EXPECT_TRUE(dropped.Streams().empty());
}

namespace {

// The system's fonts through a provider of another kind, which the writer
// asks only on its own thread.
class TForwardingFontProvider : public qx::fonts::FontProvider {
public:
    QStringList installedFamilies() const override { return FSystem->installedFamilies(); }
    bool isFamilyInstalled(const QString &AFamily) const override { return FSystem->isFamilyInstalled(AFamily); }
    std::optional<qx::fonts::FontFaceLocation> matchFace(const qx::fonts::FontRequest &ARequest) const override
    {
        return FSystem->matchFace(ARequest);
    }
    std::optional<QString> substituteFamily(const QString &AFamily) const override
    {
        return FSystem->substituteFamily(AFamily);
    }
    std::optional<qx::fonts::FontFaceMetrics> faceMetrics(const qx::fonts::FontFaceLocation &AFace) const override
    {
        return FSystem->faceMetrics(AFace);
    }
    std::optional<QByteArray> readFontFile(const qx::fonts::FontFaceLocation &AFace) const override
    {
        return FSystem->readFontFile(AFace);
    }
    std::optional<QByteArray> subsetFace(QByteArrayView AFile, uint32_t AFaceIndex,
                                         const QList<uint32_t> &ACodes) const override
    {
        ++FSubsets;
        return FSystem->subsetFace(AFile, AFaceIndex, ACodes);
    }

    mutable int FSubsets = 0;

private:
    std::shared_ptr<qx::fonts::FontProvider> FSystem = qx::fonts::systemFontProvider();
};

QByteArray TwoPagesOfMixedText(const std::shared_ptr<qx::fonts::FontProvider> &AProvider)
{
    const std::shared_ptr<TQxGeneralPDFLib> writer = qx::pdf::test::MakeWriter(AProvider);
    const auto lib = TQxPDFGraphicsLibBase::New<TQxGeneralPDFGraphicsLib>();
    writer->SetPDFGraphicsLib(lib);
    writer->SetPDFGraphicsExLib(lib);
    writer->SetPDFInitializationLib(lib);
    lib->SetPDFLib(writer);
    writer->BeginDocument(QString());
    for (int page = 0; page < 2; ++page) {
        writer->NewPage();
        lib->DrawText(QStringLiteral("Plain text, page %1").arg(page + 1), TPointF{72, 72}, false);
        lib->GetFont().SetStyle(fsBold);
        lib->DrawText(QStringLiteral("Caf\u00E9 cr\u00E8me \u4E2D\u6587\u5B57"), TRectF{72, 100, 540, 200}, false);
        lib->GetFont().SetStyle({});
    }
    return writer->EndDocument(false).value_or(QByteArray());
}

} // namespace

TEST(PDFDeflateQueue, FontsCutOnWorkersGiveTheBytesOfCuttingOneByOne)
{
    const auto forwarding = std::make_shared<TForwardingFontProvider>();
    const QByteArray oneByOne = TwoPagesOfMixedText(forwarding);
    const QByteArray onWorkers = TwoPagesOfMixedText(qx::fonts::systemFontProvider());
    EXPECT_GT(forwarding->FSubsets, 1);
    ASSERT_FALSE(onWorkers.isEmpty());
    EXPECT_EQ(onWorkers, oneByOne);
    qx::pdf::test::CheckPdfWithTools(onWorkers);
}
