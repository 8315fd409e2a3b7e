// How a document gets into the editor of the document tab: the file read
// into a document of its own (app/DocumentReader's ReadDocumentFile) and
// handed to the control (AdoptDocument), the control then painted.
//
// - the 200-section mixed document (BenchDocument.h) of 200 and 1,000 pages
//   as a native, RTF and HTML file. Goal: 200 pages under 150 ms, 1,000
//   under 1 s;
// - a native document holding two 12-megapixel photos, opened and saved.
//   Goal: each within twice the time of decoding (encoding) the two
//   pictures alone;
// - ten IMG tags naming one 8000 x 8000 picture. Goal: under 3 s and
//   500 MB, one bitmap shown ten times;
// - eight distinct 8000 x 8000 pictures in an RTF file, pasted as RTF, and in
//   a native file. Goal: under 3 s and 1 GB each, the pictures beyond the
//   document's picture budget left out and counted;
// - an RTF of 1,100,000 groups, refused with a message naming the limit;
// - the first open after the program's start (BM_FirstOpenInWindow): a
//   process of its own (this program, started again) makes the main window,
//   shows the document tab, and opens the mixed document as the tab's Open
//   does, until the first page is painted. Goal: 1,000 pages under 1 s,
//   200 pages under 150 ms, in every format;
// - one 8000 x 8000 picture pasted 8 times; 8 distinct ones pasted, or added
//   as the picture tab adds them; a document at the picture budget opened
//   again. Goal: one bitmap for the one picture; the document within its
//   budget (4 of the 8), the rest named; opened again, no second set of
//   bitmaps;
// - in the program's window, a 9 MB RTF and a 14 MB text opened, and a
//   1,000-page document saved in each format. Goal: progress shown after
//   0.5 s, the window's events handled throughout (the longest gap after
//   the dialog shows).
//
// extra_MB is the peak growth of resident memory over a round.
//
// bench-link: qx_app Qt6::Widgets
#include "BenchDocument.h"
#include "BenchMain.h"
#include "BenchMemory.h"
#include "BenchWindow.h"

#include "app/DocumentReader.h"
#include "app/QxApplication.h"
#include "app/tabs/DocumentsTab.h"
#include "pdf/PDFCoreModules.h"
#include "richtext/control/RichEditor.h"
#include "richtext/engine/QxClipBoard.h"
#include "richtext/io/ElementSaver.h"
#include "richtext/model/GraphicElement.h"
#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/FormatServices.h"
#include "richtext_formats/RichEditorIO.h"

#include "platform/core/Error.h"
#include "platform/core/PictureDecode.h"
#include "platform/core/PngEncoder.h"
#include "platform/core/ProcessMemory.h"
#include "platform/core/SafeFile.h"
#include "platform/objectstream/ObjectWriter.h"
#include "platform/text/Windows1252.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace qx::richtext;
using qx::app::AdoptDocument;
using qx::app::ReadDocumentFile;
using qx::app::TDocumentKind;

namespace {

std::unique_ptr<TQxRichEditor> newEditor()
{
    auto editor = std::make_unique<TQxRichEditor>();
    editor->resize(800, 600);
    // What a paste left out is counted below, not shown in a box.
    editor->SetErrorDisplay([](QWidget *, const QString &) {});
    editor->show();
    QApplication::processEvents();
    return editor;
}

// The control and a canvas to paint its view on.
struct TTab {
    TTab() : Editor(newEditor()), Canvas(Editor->viewport()->size(), QImage::Format_ARGB32_Premultiplied) {}

    // The open of the document tab, then the first paint.
    void Open(const QString &AFile, TDocumentKind AKind)
    {
        std::unique_ptr<qx::app::TScratchDocument> document = ReadDocumentFile(*Editor, AFile, AKind);
        AdoptDocument(*Editor, *document);
        Paint();
    }
    void Paint() { Editor->viewport()->render(&Canvas); }

    // The distinct bitmaps the document's pictures show, and the pictures.
    std::pair<int, int> Pictures() const
    {
        QSet<qint64> keys;
        int pictures = 0;
        for (int i = 0; i < Editor->ElementCount(); ++i)
            if (auto *picture = ElementAs<TPictureElement>(Editor->GetElement(i))) {
                keys << picture->Picture().cacheKey();
                ++pictures;
            }
        return {int(keys.size()), pictures};
    }

    std::unique_ptr<TQxRichEditor> Editor;
    QImage Canvas;
};

// Peak growth of resident memory over a stretch of work.
class TPeakMemory {
public:
    TPeakMemory() : FBefore(qx::bench::residentBytes()) { qx::bench::resetPeakResident(); }
    double ExtraMB() const { return double(qx::bench::peakResidentBytes() - FBefore) / (1 << 20); }

private:
    qint64 FBefore;
};

// ---- the mixed document of some pages ----------------------------------------------------

enum TFormat { kNative, kRTF, kHTML, kText };

const char *formatName(int AFormat)
{
    switch (TFormat(AFormat)) {
    case kNative: return "native";
    case kRTF: return "RTF";
    case kHTML: return "HTML";
    case kText: return "text";
    }
    return "";
}

TDocumentKind kindOf(TFormat AFormat)
{
    switch (AFormat) {
    case kNative: return TDocumentKind::Native;
    case kRTF: return TDocumentKind::RTF;
    case kHTML: return TDocumentKind::HTML;
    case kText: return TDocumentKind::Text;
    }
    return TDocumentKind::Text;
}

QString writeMixed(const QTemporaryDir &AFolder, TFormat AFormat, int APages)
{
    TQxRichEditor source;
    source.resize(800, 600);
    qx::bench::BuildMixedDocument(source, APages);
    switch (AFormat) {
    case kNative: {
        const QString file = AFolder.filePath(QStringLiteral("mixed.rte"));
        source.SaveToFile(file);
        return file;
    }
    case kRTF: {
        const QString file = AFolder.filePath(QStringLiteral("mixed.rtf"));
        qx::WriteFileAtomically(file, qx::text::toWindows1252(qx::formats::ContentAsRTF(source)));
        return file;
    }
    case kHTML: {
        const QString file = AFolder.filePath(QStringLiteral("mixed.htm"));
        qx::formats::TQxRichEditorHTMLIO html;
        html.SetRichEditor(&source);
        html.Save(file, QString());
        return file;
    }
    case kText: {
        const QString file = AFolder.filePath(QStringLiteral("mixed.txt"));
        source.SaveToText(file);
        return file;
    }
    }
    return {};
}

void BM_OpenPages(benchmark::State &AState)
{
    const auto format = TFormat(AState.range(0));
    QTemporaryDir folder;
    const QString file = writeMixed(folder, format, int(AState.range(1)));
    TTab tab;
    for (auto _ : AState)
        tab.Open(file, kindOf(format));
    AState.SetLabel(formatName(format));
    AState.counters["elements"] = tab.Editor->ElementCount();
}
BENCHMARK(BM_OpenPages)
    ->ArgNames({"format", "pages"})
    ->ArgsProduct({{kNative, kRTF, kHTML}, {200, 1000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- the first open after the program's start ---------------------------------------------

// The argument that makes this program the process of one first open.
const char *const FirstOpenArgument = "--first-open";

// In the process of its own: the window made and shown, then AFile opened
// through the document tab and the events that leaves handled (the first
// paint among them). Prints the milliseconds the open took.
int firstOpenInWindow(const QString &AFile)
{
    qx::bench::TBenchWindow window(QSize(1351, 755));
    auto &tab = window.ShowTab<qx::app::TDocumentsTab>(window.Window().Controls().TabDocuments);
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    if (!tab.LoadDocument(AFile))
        return 1;
    QApplication::processEvents();
    const qint64 elapsed = clock.nsecsElapsed();
    printf("%lld %d\n", elapsed, tab.RichEditor1->ElementCount());
    fflush(stdout);
    return 0;
}

QString programPath;

void BM_FirstOpenInWindow(benchmark::State &AState)
{
    const auto format = TFormat(AState.range(0));
    QTemporaryDir folder;
    // With QX_BENCH_FOLDER set, the files are left there, for profiling an
    // open on its own (document_open_bench --first-open FILE).
    const QString kept = qEnvironmentVariable("QX_BENCH_FOLDER");
    QString file = writeMixed(folder, format, int(AState.range(1)));
    if (!kept.isEmpty()) {
        // A folder of its own: an HTML page has its pictures beside it.
        const QString into = QDir(kept).filePath(QStringLiteral("%1-pages-%2").arg(AState.range(1)).arg(formatName(format)));
        QDir().mkpath(into);
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files)) {
            QFile::remove(QDir(into).filePath(name));
            QFile::copy(folder.filePath(name), QDir(into).filePath(name));
        }
        file = QDir(into).filePath(QFileInfo(file).fileName());
    }
    int elements = 0;
    for (auto _ : AState) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(programPath, {QString::fromLatin1(FirstOpenArgument), file});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            AState.SkipWithError("the open failed");
            return;
        }
        const QList<QByteArray> answer = child.readAllStandardOutput().trimmed().split(' ');
        AState.SetIterationTime(answer.value(0).toDouble() / 1e9);
        elements = answer.value(1).toInt();
    }
    AState.SetLabel(formatName(format));
    AState.counters["elements"] = elements;
}
BENCHMARK(BM_FirstOpenInWindow)
    ->ArgNames({"format", "pages"})
    ->ArgsProduct({{kNative, kRTF, kHTML, kText}, {200, 1000}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// ---- two photos ----------------------------------------------------------------------------

// A 4000 x 3000 picture with the detail of a photo: smooth light with noise
// on every pixel, which PNG compresses about as badly as a photo.
QImage photo(quint32 ASeed)
{
    QImage picture(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(ASeed);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int n = int(random.bounded(24u));
            line[x] = qRgb((x / 16 + n) & 255, (y / 12 + n) & 255, ((x + y) / 20 + n) & 255);
        }
    }
    return picture;
}

QByteArray defaultPng(const QImage &APicture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "PNG").write(APicture);
    return bytes;
}

struct TPhotos {
    TPhotos()
    {
        TQxRichEditor source;
        source.resize(800, 600);
        source.AddText(QStringLiteral("Two photos:"));
        source.AddLineBreak();
        for (quint32 seed : {1u, 2u}) {
            Pictures.push_back(photo(seed));
            Pngs.push_back(defaultPng(Pictures.back()));
            source.AddImage(Pictures.back());
            source.AddLineBreak();
        }
        File = Folder.filePath(QStringLiteral("photos.rte"));
        source.SaveToFile(File);
    }

    QTemporaryDir Folder;
    QString File;
    std::vector<QImage> Pictures;
    std::vector<QByteArray> Pngs; // as a picture program saves them
};

TPhotos &photos()
{
    static TPhotos photos;
    return photos;
}

void BM_DecodeTwoPhotos(benchmark::State &AState)
{
    for (auto _ : AState)
        for (const QByteArray &png : photos().Pngs)
            benchmark::DoNotOptimize(qx::DecodePicture(png, "PNG"));
}
BENCHMARK(BM_DecodeTwoPhotos)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenTwoPhotos(benchmark::State &AState)
{
    TTab tab;
    for (auto _ : AState)
        tab.Open(photos().File, TDocumentKind::Native);
    AState.counters["file_MB"] = double(QFileInfo(photos().File).size()) / (1 << 20);
    AState.counters["bitmaps"] = tab.Pictures().first;
}
BENCHMARK(BM_OpenTwoPhotos)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodeTwoPhotos(benchmark::State &AState)
{
    for (auto _ : AState)
        for (const QImage &picture : photos().Pictures)
            benchmark::DoNotOptimize(qx::EncodePng(picture));
}
BENCHMARK(BM_EncodeTwoPhotos)->Unit(benchmark::kMillisecond)->UseRealTime();

// The toolkit's own PNG writer at its default setting, for comparison.
void BM_EncodeTwoPhotosDefault(benchmark::State &AState)
{
    for (auto _ : AState)
        for (const QImage &picture : photos().Pictures)
            benchmark::DoNotOptimize(defaultPng(picture));
}
BENCHMARK(BM_EncodeTwoPhotosDefault)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveTwoPhotos(benchmark::State &AState)
{
    TTab tab;
    tab.Open(photos().File, TDocumentKind::Native);
    const QString file = photos().Folder.filePath(QStringLiteral("saved.rte"));
    for (auto _ : AState)
        tab.Editor->SaveToFile(file);
    AState.counters["file_MB"] = double(QFileInfo(file).size()) / (1 << 20);
}
BENCHMARK(BM_SaveTwoPhotos)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- large pictures ------------------------------------------------------------------------

// An 8000 x 8000 picture of one colour: a small PNG.
QByteArray flatPng(QRgb AColour)
{
    QImage picture(8000, 8000, QImage::Format_RGB32);
    picture.fill(AColour);
    return qx::EncodePng(picture);
}

QRgb colour(int AIndex)
{
    return qRgb(40 + 25 * AIndex, 200 - 20 * AIndex, 90 + 15 * AIndex);
}

void reportPictures(benchmark::State &AState, const TTab &ATab, double AExtraMB)
{
    const auto [bitmaps, pictures] = ATab.Pictures();
    AState.counters["extra_MB"] = AExtraMB;
    AState.counters["bitmaps"] = bitmaps;
    AState.counters["pictures"] = pictures;
    AState.counters["left_out"] = ATab.Editor->PicturesLeftOut();
}

void BM_TenTagsOfOneLargePicture(benchmark::State &AState)
{
    QTemporaryDir folder;
    qx::WriteFileAtomically(folder.filePath(QStringLiteral("big.png")), flatPng(colour(0)));
    const QString page = folder.filePath(QStringLiteral("tags.htm"));
    qx::WriteFileAtomically(page, QByteArray("<HTML><BODY>") + QByteArray("<IMG src=\"big.png\">").repeated(10)
                                      + "</BODY></HTML>");
    TTab tab;
    double extra = 0;
    for (auto _ : AState) {
        TPeakMemory memory;
        tab.Open(page, TDocumentKind::HTML);
        extra = memory.ExtraMB();
        AState.PauseTiming();
        tab.Editor->Clear();
        AState.ResumeTiming();
    }
    tab.Open(page, TDocumentKind::HTML);
    reportPictures(AState, tab, extra);
}
BENCHMARK(BM_TenTagsOfOneLargePicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Eight distinct pictures as RTF: each a \pict group of a PNG.
QByteArray eightPicturesRTF()
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n";
    for (int i = 0; i < 8; ++i)
        rtf += "{\\pict\\pngblip\\picw8000\\pich8000 " + flatPng(colour(i)).toHex() + "}\\par\r\n";
    return rtf + "}";
}

// The same as a native stream, written a picture at a time.
QByteArray eightPicturesNative()
{
    qx::objectstream::ObjectWriter writer;
    TMemoState state;
    state.Version = TMemoState::CurrentVersion;
    state.Producer = pFMX;
    TStateSaver(state).Write(writer);
    for (int i = 0; i < 8; ++i) {
        TPictureElement picture;
        QImage bitmap(8000, 8000, QImage::Format_RGB32);
        bitmap.fill(colour(i));
        picture.SetPicture(bitmap);
        TElementClassSaver classSaver;
        classSaver.ElementClass = picture.CN();
        classSaver.Write(writer);
        picture.WriteAccess = true;
        TElementSaver(picture).Write(writer);
    }
    return writer.data();
}

enum TEightWay { kEightRTF, kEightPaste, kEightNative };

class TClipboardOf final : public TQxClipBoard {
public:
    explicit TClipboardOf(TQxClipBoardFormat AFormat, QByteArray AData) : FFormat(AFormat), FData(std::move(AData)) {}
    void Clear() override {}
    bool HasFormat(TQxClipBoardFormat AFormat) const override { return AFormat == FFormat; }
    QByteArray GetData(TQxClipBoardFormat AFormat) const override { return AFormat == FFormat ? FData : QByteArray(); }
    void SetData(TQxClipBoardFormat, const QByteArray &) override {}
    QImage PlatformBitmap() const override { return {}; }

private:
    TQxClipBoardFormat FFormat;
    QByteArray FData;
};

void BM_EightLargePictures(benchmark::State &AState)
{
    const auto way = TEightWay(AState.range(0));
    QTemporaryDir folder;
    const QByteArray bytes = way == kEightNative ? eightPicturesNative() : eightPicturesRTF();
    const QString file = folder.filePath(way == kEightNative ? QStringLiteral("eight.rte") : QStringLiteral("eight.rtf"));
    qx::WriteFileAtomically(file, bytes);
    TTab tab;
    if (way == kEightPaste)
        tab.Editor->SetClipBoard(std::make_unique<TClipboardOf>(cfRTF, bytes));
    double extra = 0;
    for (auto _ : AState) {
        TPeakMemory memory;
        if (way == kEightPaste) {
            tab.Editor->PasteFromClipboard();
            tab.Paint();
        } else {
            tab.Open(file, way == kEightNative ? TDocumentKind::Native : TDocumentKind::RTF);
        }
        extra = memory.ExtraMB();
        AState.PauseTiming();
        reportPictures(AState, tab, extra);
        tab.Editor->Clear();
        AState.ResumeTiming();
    }
    AState.SetLabel(way == kEightRTF ? "RTF file" : way == kEightPaste ? "RTF pasted" : "native file");
    AState.counters["file_MB"] = double(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_EightLargePictures)
    ->ArgName("way")
    ->DenseRange(kEightRTF, kEightNative)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// ---- pictures pasted and added, within the document's budget -------------------------------

enum TPictureWay { kPasteOne, kPasteEight, kAddEight, kReopen };

// A clipboard whose picture the benchmark sets between pastes.
class TPictureClipboard final : public TQxClipBoard {
public:
    void Clear() override {}
    bool HasFormat(TQxClipBoardFormat AFormat) const override { return AFormat == cfBitmap; }
    QByteArray GetData(TQxClipBoardFormat AFormat) const override { return AFormat == cfBitmap ? Png : QByteArray(); }
    void SetData(TQxClipBoardFormat, const QByteArray &) override {}
    QImage PlatformBitmap() const override { return {}; }

    QByteArray Png;
};

// Eight rounds of a picture going into the document, the one 8000 x 8000
// picture or eight distinct ones; or the document of four such pictures (at
// the budget) opened, then opened again.
void BM_PicturesWithinTheBudget(benchmark::State &AState)
{
    const auto way = TPictureWay(AState.range(0));
    QTemporaryDir folder;
    std::vector<QByteArray> pngs;
    for (int i = 0; i < (way == kPasteOne ? 1 : 8); ++i)
        pngs.push_back(flatPng(colour(i)));
    const QString file = folder.filePath(QStringLiteral("a.jpg"));
    const QString four = folder.filePath(QStringLiteral("four.rtf"));
    if (way == kReopen) {
        QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n";
        for (int i = 0; i < 4; ++i)
            rtf += "{\\pict\\pngblip\\picw8000\\pich8000 " + pngs[size_t(i)].toHex() + "}\\par\r\n";
        qx::WriteFileAtomically(four, rtf + "}");
    }
    TTab tab;
    auto *clipboard = new TPictureClipboard;
    tab.Editor->SetClipBoard(std::unique_ptr<TQxClipBoard>(clipboard));
    // What the control names in a message (a paste refused, or pictures a
    // paste left out).
    int named = 0;
    tab.Editor->SetErrorDisplay([&named](QWidget *, const QString &) { ++named; });
    double extra = 0;
    for (auto _ : AState) {
        if (way == kReopen) {
            AState.PauseTiming();
            tab.Open(four, TDocumentKind::RTF);
            AState.ResumeTiming();
        }
        TPeakMemory memory;
        for (int i = 0; i < (way == kReopen ? 1 : 8); ++i) {
            switch (way) {
            case kPasteOne:
            case kPasteEight:
                clipboard->Png = pngs[size_t(i) % pngs.size()];
                tab.Editor->PasteFromClipboard();
                break;
            case kAddEight:
                // As the picture tab hands its picture over: a file it
                // writes, inserted at the caret.
                qx::WriteFileAtomically(file, pngs[size_t(i)]);
                try {
                    tab.Editor->InsertImage(file, 1400, 1400);
                } catch (const qx::PictureTooLarge &) {
                    ++named;
                }
                break;
            case kReopen:
                tab.Open(four, TDocumentKind::RTF);
                break;
            }
        }
        tab.Paint();
        extra = memory.ExtraMB();
        AState.PauseTiming();
        reportPictures(AState, tab, extra);
        tab.Editor->Clear();
        AState.ResumeTiming();
    }
    AState.counters["named"] = named;
    AState.SetLabel(way == kPasteOne     ? "one picture pasted 8 times"
                    : way == kPasteEight ? "8 pictures pasted"
                    : way == kAddEight   ? "8 pictures added"
                                         : "4 pictures opened again");
}
BENCHMARK(BM_PicturesWithinTheBudget)
    ->ArgName("way")
    ->DenseRange(kPasteOne, kReopen)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// ---- progress of long reads and saves in the window ------------------------------------------

// When the dialog of a long read or save shows, and the longest the
// window's event loop then goes without a turn (a timer of no delay runs at
// every turn) until the work ends.
class TProgressWatch : public QObject {
public:
    TProgressWatch()
    {
        qApp->installEventFilter(this);
        connect(&FTurns, &QTimer::timeout, this, [this] { Turn(); });
        FTurns.start(0);
        FClock.start();
    }
    ~TProgressWatch() override { qApp->removeEventFilter(this); }

    void End()
    {
        Turn();
        FTurns.stop();
        TotalMs = FClock.elapsed();
    }

    qint64 ShownMs = -1;
    qint64 LongestGapMs = 0;
    qint64 TotalMs = 0;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Show && ShownMs < 0
            && (AWatched->objectName() == QLatin1String("ReadProgress")
                || AWatched->objectName() == QLatin1String("SaveProgress"))) {
            ShownMs = FClock.elapsed();
            FLastTurnMs = ShownMs;
        }
        return false;
    }

private:
    void Turn()
    {
        if (ShownMs < 0)
            return;
        const qint64 now = FClock.elapsed();
        LongestGapMs = std::max(LongestGapMs, now - FLastTurnMs);
        FLastTurnMs = now;
    }

    QElapsedTimer FClock;
    QTimer FTurns;
    qint64 FLastTurnMs = -1;
};

void reportWatch(benchmark::State &AState, const TProgressWatch &AWatch)
{
    AState.counters["progress_ms"] = double(AWatch.ShownMs);
    AState.counters["longest_gap_ms"] = double(AWatch.LongestGapMs);
}

enum TLongRead { kLongRTF, kLongText, kLongerRTF };

// The mixed document of APages pages in the file AFile, as RTF or text.
QString writeLong(const QTemporaryDir &AFolder, TLongRead AKind, int APages)
{
    TQxRichEditor source;
    source.resize(800, 600);
    qx::bench::BuildMixedDocument(source, APages);
    const QString file = AFolder.filePath(AKind == kLongText ? QStringLiteral("long.txt") : QStringLiteral("long.rtf"));
    if (AKind != kLongText)
        qx::WriteFileAtomically(file, qx::text::toWindows1252(qx::formats::ContentAsRTF(source)));
    else
        source.SaveToText(file);
    return file;
}

void BM_WindowReadProgress(benchmark::State &AState)
{
    const auto kind = TLongRead(AState.range(0));
    QTemporaryDir folder;
    // About 9 MB and 25 MB of RTF, 17 MB of text.
    const QString file = writeLong(folder, kind, kind == kLongRTF ? 1700 : 5000);
    qx::bench::TBenchWindow window(QSize(1351, 755));
    auto &tab = window.ShowTab<qx::app::TDocumentsTab>(window.Window().Controls().TabDocuments);
    for (auto _ : AState) {
        TProgressWatch watch;
        if (!tab.LoadDocument(file))
            AState.SkipWithError("the file was not opened");
        watch.End();
        reportWatch(AState, watch);
    }
    AState.SetLabel(kind == kLongText ? "text" : "RTF");
    AState.counters["file_MB"] = double(QFileInfo(file).size()) / (1 << 20);
    AState.counters["elements"] = tab.RichEditor1->ElementCount();
}
BENCHMARK(BM_WindowReadProgress)
    ->ArgName("kind")
    ->DenseRange(kLongRTF, kLongerRTF)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_WindowSaveProgress(benchmark::State &AState)
{
    static const char *const extensions[] = {"rte", "rtf", "htm", "txt", "pdf"};
    const QString extension = QLatin1String(extensions[AState.range(0)]);
    QTemporaryDir folder;
    const QString source = writeMixed(folder, kNative, 1000);
    qx::bench::TBenchWindow window(QSize(1351, 755));
    auto &tab = window.ShowTab<qx::app::TDocumentsTab>(window.Window().Controls().TabDocuments);
    if (!tab.LoadDocument(source))
        AState.SkipWithError("the document was not opened");
    const QString file = folder.filePath(QStringLiteral("saved.") + extension);
    for (auto _ : AState) {
        window.Services.saveNames.push_back(file);
        TProgressWatch watch;
        if (!tab.SaveDocument(file))
            AState.SkipWithError("the document was not saved");
        watch.End();
        reportWatch(AState, watch);
    }
    AState.SetLabel(extension.toStdString());
    AState.counters["file_MB"] = double(QFileInfo(file).size()) / (1 << 20);
    if (!window.Services.warnings.isEmpty())
        AState.SkipWithError(window.Services.warnings.join(u' ').toStdString().c_str());
}
BENCHMARK(BM_WindowSaveProgress)
    ->ArgName("format")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// ---- an RTF of too many groups -------------------------------------------------------------

void BM_RefuseManyGroups(benchmark::State &AState)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("groups.rtf"));
    // Each group and the text after it are two of the pieces the reader
    // counts.
    const QByteArray line = QByteArray("{a}b").repeated(500) + "\r\n";
    qx::WriteFileAtomically(file, "{\\rtf1\r\n" + line.repeated(2200) + "}");
    TTab tab;
    for (auto _ : AState) {
        try {
            tab.Open(file, TDocumentKind::RTF);
            AState.SkipWithError("accepted");
        } catch (const qx::Error &e) {
            if (!e.message().contains(QLatin1String("2,000,000")))
                AState.SkipWithError("the message does not name the limit");
        }
    }
    AState.counters["file_MB"] = double(QFileInfo(file).size()) / (1 << 20);
}
BENCHMARK(BM_RefuseManyGroups)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it up.
    qx::PrepareHeapForDocuments();
    if (argc == 3 && qstrcmp(argv[1], FirstOpenArgument) == 0) {
        // As the program starts.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qx::UsePictureAllocationLimit();
        qx::pdf::InitializePDFCoreModules();
        qx::formats::RegisterFormatServices();
        qx::app::QxApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Quillex"));
        const int status = firstOpenInWindow(QString::fromLocal8Bit(argv[2]));
        qx::pdf::FinalizePDFCoreModules();
        return status;
    }
    programPath = QString::fromLocal8Bit(argv[0]);
    // The PDF core as the program starts it, for the saves as PDF.
    return qx::bench::runWithWidgets(
        argc, argv,
        [] {
            qx::pdf::InitializePDFCoreModules();
            qx::formats::RegisterFormatServices();
            programPath = QCoreApplication::applicationFilePath();
        },
        [] { qx::pdf::FinalizePDFCoreModules(); });
}
