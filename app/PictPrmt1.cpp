/*
 * Previews one picture filter on a scaled copy of the host's picture as the track moves, then on
 * OK applies that filter, at the value last previewed, to the whole picture on a thread of its
 * own. The host's filter letter picks a row of Settings. FormShow resets everything for each
 * showing, TrackBar1Change redraws the preview, and OKBtnClick starts the apply, whose
 * ApplyFinished accepts or rejects the window. While the apply runs, cancel and close are refused
 * and the destructor waits for the thread; the caller collects the filtered picture with
 * TakeResult, and CANCEL_FLG stays true unless an OK path ended the window.
 */
#include "app/PictPrmt1.h"

#include "app/Forms.h"
#include "app/PictureView.h"
#include "app/TrackBar.h"
#include "platform/core/Error.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/imaging/FilterRegistry.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

#include <new>

namespace qx::app {

namespace {

// Each row ties a filter letter to the title, the registry filter name, the parameter the track
// sets and the track's range and start; a negative parameter leaves the filter's own values and
// hides the track.
constexpr TPictPrmt1::FilterSetting Settings[] = {
    {'B', "BrightNess", "Contrast", 0, -1, 1, 0},
    {'C', "Contrast", "Contrast", 1, 0, 2, 1},
    {'H', "Hue", "HueAdjust", 0, -1, 1, 0},
    {'I', "Invert", "Invert", -1, 0, 1, 0},
    {'E', "Emboss", "EmBoss", 0, 0, 1, 0},
    {'P', "PencilStroke", "PencilStroke", 0, 1, 19, 1},
    {'D', "PaperSketch", "PaperSketch", 0, 0.6, 10, 0.6},
    {'T', "Toon", "Toon", 0, 3, 15, 3},
};

// Sets the object name and returns the widget, so that making and naming fit in one expression.
template <typename TWidget>
TWidget *named(TWidget *AWidget, const char *AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

// A filter set up as the preview showed it.
std::unique_ptr<imaging::Filter> makeFilter(const TPictPrmt1::FilterSetting &ASetting, double AValue)
{
    auto filter = imaging::FilterRegistry::standard().create(QLatin1String(ASetting.filter));
    const QList<imaging::FilterParameter> &parameters = filter->info().parameters;
    // The error numbers the parameter from one, so index 2 is reported as parameter 3.
    if (ASetting.parameter >= 0) {
        if (ASetting.parameter >= parameters.size())
            throw Error(QStringLiteral("The filter \"%1\" has no parameter %2.")
                            .arg(QLatin1String(ASetting.filter))
                            .arg(ASetting.parameter + 1));
        filter->setValue(parameters[ASetting.parameter].name, AValue);
    }
    return filter;
}

} // namespace

// The whole-picture apply, shared with the thread that runs it.
struct TPictPrmt1::Apply {
    // Held by both the dialog and the thread's lambda through a shared_ptr, so it lives until both
    // are done; an empty error means output holds the result.
    std::unique_ptr<imaging::Filter> filter;
    QImage output;
    QString error;
};

TPictPrmt1::TPictPrmt1(Forms &AForms) : QDialog(nullptr), FForms(AForms)
{
    setObjectName(QStringLiteral("PictPrmt1"));
    setWindowTitle(QStringLiteral("Photo Settings"));

    auto *layout = new QVBoxLayout(this);
    Image1 = named(new PictureView(this), "Image1");
    Image1->setWrapMode(PictureView::WrapMode::Fit);
    Image1->setFixedSize(480, 360);
    layout->addWidget(Image1);

    TrackBar1 = named(new TrackBar(this), "TrackBar1");
    layout->addWidget(TrackBar1);
    Label1 = named(new QLabel(this), "Label1");
    Label1->setAlignment(Qt::AlignHCenter);
    layout->addWidget(Label1);

    auto *sizes = new QHBoxLayout;
    NumberBox1 = named(new QSpinBox(this), "NumberBox1");
    NumberBox1->setRange(0, 4800);
    NumberBox2 = named(new QSpinBox(this), "NumberBox2");
    NumberBox2->setRange(0, 2400);
    sizes->addWidget(NumberBox1);
    sizes->addWidget(NumberBox2);
    layout->addLayout(sizes);

    BusyBar = named(new QProgressBar(this), "BusyBar");
    BusyBar->setRange(0, 0); // no end known: it only shows that work goes on
    BusyBar->setTextVisible(false);
    BusyBar->hide();
    layout->addWidget(BusyBar);

    auto *buttons = new QHBoxLayout;
    OKBtn = named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setToolTip(QStringLiteral("Select"));
    CancelBtn = named(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");
    CancelBtn->setToolTip(QStringLiteral("Close Window"));
    HelpBtn = named(new QPushButton(QStringLiteral("Help"), this), "HelpBtn");
    HelpBtn->setToolTip(QStringLiteral("Help with Brevand"));
    OKBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    HelpBtn->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(TrackBar1, &TrackBar::changed, this, &TPictPrmt1::TrackBar1Change);
    connect(OKBtn, &QPushButton::clicked, this, &TPictPrmt1::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TPictPrmt1::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TPictPrmt1::HelpBtnClick);
    connect(this, &QDialog::finished, this, &TPictPrmt1::FormClose);
}

TPictPrmt1::~TPictPrmt1()
{
    // A running QThread must not be destroyed, so the destructor waits for the apply before
    // FWorker is released.
    if (FWorker)
        FWorker->wait();
}

const QImage &TPictPrmt1::Picture() const
{
    // A static empty image, so a reference can still be returned when there is no host.
    static const QImage none;
    return FHost ? FHost->PictureToFilter() : none;
}

const TPictPrmt1::FilterSetting *TPictPrmt1::Setting() const
{
    if (!FHost)
        return nullptr;
    const QString letter = FHost->FilterLetter();
    // An unknown letter gives null, and then both the preview and the apply are skipped.
    for (const FilterSetting &s : Settings)
        if (letter == QLatin1Char(s.letter))
            return &s;
    return nullptr;
}

void TPictPrmt1::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    // Spontaneous show events come from the window system, such as a restore from minimized; only
    // a show from the program resets the window.
    if (!AEvent->spontaneous())
        FormShow();
}

void TPictPrmt1::FormShow()
{
    // Stays true unless an OK path clears it just before accepting.
    CANCEL_FLG = true;
    NumberBox1->hide();
    NumberBox2->hide();
    TrackBar1->show();
    BusyBar->hide();
    OKBtn->setEnabled(true);
    CancelBtn->setEnabled(true);
    // Cleared so that a result from an earlier showing is never handed over again.
    FResult = QImage();
    Filter.reset();
    Rec = {};

    // The preview works on a copy scaled to about a million pixels, so each
    // step of the track costs the same whatever the picture's size.
    const QImage &picture = Picture();
    FSource = imaging::previewCopy(picture);
    // If the copy is 1000 pixels wide for a 4000-wide picture, the scale is 0.25; a null picture
    // gives 1.0 instead of dividing by zero.
    FSourceScale = picture.isNull() ? 1.0 : double(FSource.width()) / picture.width();

    const FilterSetting *s = Setting();
    Label1->setText(s ? QLatin1String(s->title) : QString());
    // TrackBar1Change is called explicitly below, so the preview does not wait for a track change.
    if (s)
        TrackBar1->setRangeQuietly(s->minimum, s->maximum, s->start);
    // The preview opens on the filter at the track's start (the neutral
    // setting where the filter has one), and OK applies what it shows.
    Image1->setBitmap(FSource);
    // Stays false until a preview succeeds; with no preview shown, OK accepts without filtering.
    FShowsFilter = false;
    // A filter with no parameter hides the track, but the call below still draws it once.
    if (s && s->parameter < 0)
        TrackBar1->hide();
    TrackBar1Change();
    setWindowTitle(QStringLiteral("Photo Settings - ") + (s ? QLatin1String(s->title) : QLatin1String()));
}

void TPictPrmt1::TrackBar1Change()
{
    const FilterSetting *s = Setting();
    // No preview is drawn while the whole-picture apply runs.
    if (!s || FSource.isNull() || Applying())
        return;
    // A fresh copy of the picture each time, so the effect never builds up;
    // a filter that fails leaves the preview as it was.
    try {
        const double value = TrackBar1->value();
        std::unique_ptr<imaging::Filter> filter = makeFilter(*s, value);
        // Rec is taken from this attempt even when its output turns out null.
        Rec = filter->info();
        filter->setInput(FSource, FSourceScale);
        const QImage output = filter->output();
        if (output.isNull())
            return;
        // Only a filter that gave a picture replaces Filter and FShownValue, so they always match
        // the preview shown.
        Filter = std::move(filter);
        Image1->setBitmap(output);
        FShowsFilter = true;
        // OK applies this value, not the track's current one.
        FShownValue = value;
    } catch (const Error &) {
    } catch (const std::bad_alloc &) {
    }
}

void TPictPrmt1::OKBtnClick()
{
    if (Applying())
        return;
    const FilterSetting *s = Setting();
    const QImage &picture = Picture();
    // With no filter previewed, the window accepts with a null result: CANCEL_FLG is cleared, yet
    // TakeResult gives a null image.
    if (!FShowsFilter || !s || picture.isNull()) {
        CANCEL_FLG = false;
        accept();
        return;
    }
    auto apply = std::make_shared<Apply>();
    try {
        // A fresh filter at FShownValue, so the result matches the preview even when the latest
        // track step failed.
        apply->filter = makeFilter(*s, FShownValue);
        apply->filter->setInput(picture);
    } catch (const Error &e) {
        // The window stays open and nothing is applied.
        FForms.Services.warningOk(this, e.message());
        return;
    }
    // The whole picture can take a second or more: it is filtered on a
    // thread of its own while the window shows that it is busy.
    FApply = apply;
    // With these disabled, and with reject and closeEvent refusing while the apply runs, the only
    // way out is ApplyFinished.
    OKBtn->setEnabled(false);
    CancelBtn->setEnabled(false);
    TrackBar1->setEnabled(false);
    BusyBar->show();
    // The lambda catches the errors it expects and records them in apply->error, since an
    // exception leaving a thread's function ends the program.
    FWorker.reset(QThread::create([apply] {
        try {
            apply->output = apply->filter->output();
            if (apply->output.isNull())
                apply->error = QStringLiteral("The filter gave no picture.");
        } catch (const Error &e) {
            apply->error = e.message();
        } catch (const std::bad_alloc &) {
            apply->error = QStringLiteral("There is not enough memory to filter the picture.");
        }
    }));
    // Queued, so ApplyFinished runs on the dialog's thread even though finished is emitted from
    // the worker.
    connect(FWorker.get(), &QThread::finished, this, &TPictPrmt1::ApplyFinished, Qt::QueuedConnection);
    FWorker->start();
}

void TPictPrmt1::ApplyFinished()
{
    // Guards against a second delivery after the thread has already been released.
    if (!FWorker)
        return;
    // finished is emitted just before the thread ends, so this wait is short and makes the reset
    // below safe.
    FWorker->wait();
    FWorker.reset();
    // Moving the apply out leaves FApply empty for the next OK.
    const std::shared_ptr<Apply> apply = std::move(FApply);
    BusyBar->hide();
    OKBtn->setEnabled(true);
    CancelBtn->setEnabled(true);
    TrackBar1->setEnabled(true);
    if (!apply->error.isEmpty()) {
        // The picture stays as it was, and the user is told why.
        FForms.Services.warningOk(this, QStringLiteral("The filter could not be applied. ") + apply->error);
        // The base reject skips this class's override; FormClose still runs through the finished
        // signal.
        QDialog::reject();
        return;
    }
    // The full-size filtered picture is held until TakeResult collects it.
    FResult = apply->output;
    CANCEL_FLG = false;
    accept();
}

void TPictPrmt1::CancelBtnClick()
{
    reject();
}

void TPictPrmt1::reject()
{
    // The whole-picture apply runs to its end; the window closes with it.
    if (Applying())
        return;
    // Escape reaches this override too, so it is refused during an apply as well.
    QDialog::reject();
}

void TPictPrmt1::closeEvent(QCloseEvent *AEvent)
{
    if (Applying()) {
        // Ignoring the event keeps the window open until the apply ends.
        AEvent->ignore();
        return;
    }
    QDialog::closeEvent(AEvent);
}

void TPictPrmt1::FormClose()
{
    // Nothing is kept between showings but the result OK hands over.
    Filter.reset();
    // FResult is left alone, so the result OK handed over survives the close.
    FSource = QImage();
    Image1->setBitmap(QImage());
    FShowsFilter = false;
}

void TPictPrmt1::HelpBtnClick()
{
}

QImage TPictPrmt1::TakeResult()
{
    // The result is left null, so a second call gets a null image.
    return std::exchange(FResult, QImage());
}

} // namespace qx::app
