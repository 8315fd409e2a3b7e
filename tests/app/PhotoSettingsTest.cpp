/*
 * Tests the photo settings dialog that the drawing tab's filter buttons open. Each button fills
 * one shared dialog with its title, the track's range and starting value and whether the track
 * shows, and the preview shows the filter at the track's value. Cancel leaves the picture as it
 * was, OK applies the filter and Undo returns to the opened picture. For a picture larger than the
 * preview, OK works while a busy bar shows and ignores reject, and the dialog closes only when the
 * work is done. Expected pictures come from running the same filter by name through the standard
 * registry.
 */
#include "ImageTabTestSupport.h"

#include "app/PictPrmt1.h"
#include "platform/imaging/FilterRegistry.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace qx::app;

namespace {

class PhotoSettings : public ImageTabFixture {
protected:
    // One dialog instance from the forms is reused by every button, so each case must close it
    // before the next opens.
    TPictPrmt1 &settings() const { return *forms->PictPrmt1; }

    // Presses OK and waits until the window has closed.
    void confirm()
    {
        settings().OKBtn->click();
        // OK may finish only after the event loop has run, so this waits up to 60 seconds for the
        // dialog to hide.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !settings().isVisible(); }, 60000));
    }

    // The filter called AName applied to APicture with its first parameter at AValue.
    static QImage filtered(const QImage &APicture, const char *AName, std::optional<double> AValue)
    {
        // A fresh filter built by name starts from its defaults, so with no value given the result
        // is the plain filter; only the first listed parameter is ever set.
        auto filter = qx::imaging::FilterRegistry::standard().create(AName);
        if (AValue)
            filter->setValue(filter->info().parameters.first().name, *AValue);
        filter->setInput(APicture);
        return filter->output();
    }
};

// Each case calls a tab method through a member pointer. Filter names may differ from the titles,
// and a null filter skips the preview comparison.
TEST_F(PhotoSettings, EachButtonOpensItsFilter)
{
    TDrawingsTab &w = startOnImageTab();
    const QImage picture = photo(QSize(32, 24));
    openPicture(picture, "p.png");
    const struct {
        void (TDrawingsTab::*click)();
        const char *title;
        double minimum, maximum, start;
        bool track;
        const char *filter; // driven by its first parameter
    } cases[] = {
        {&TDrawingsTab::DBrightBtnClick, "BrightNess", -1, 1, 0, true, "Contrast"},
        {&TDrawingsTab::DContrstBtnClick, "Contrast", 0, 2, 1, true, nullptr},
        {&TDrawingsTab::DHueBtnClick, "Hue", -1, 1, 0, true, "HueAdjust"},
        {&TDrawingsTab::DInvertBtnClick, "Invert", 0, 1, 0, false, nullptr},
        {&TDrawingsTab::DEmBossBtnClick, "Emboss", 0, 1, 0, true, "EmBoss"},
        {&TDrawingsTab::DPencilBtnClick, "PencilStroke", 1, 19, 1, true, "PencilStroke"},
        {&TDrawingsTab::DPaperBtnClick, "PaperSketch", 0.6, 10, 0.6, true, "PaperSketch"},
        {&TDrawingsTab::DToonBtnClick, "Toon", 3, 15, 3, true, "Toon"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        (w.*c.click)();
        ASSERT_TRUE(settings().isVisible());
        // The flag is set while the dialog is open; only OK clears it.
        EXPECT_TRUE(settings().CANCEL_FLG);
        EXPECT_EQ(settings().Label1->text(), c.title);
        EXPECT_EQ(settings().windowTitle(), QStringLiteral("Photo Settings - ") + c.title);
        EXPECT_EQ(settings().TrackBar1->minimum(), c.minimum);
        EXPECT_EQ(settings().TrackBar1->maximum(), c.maximum);
        EXPECT_EQ(settings().TrackBar1->value(), c.start);
        // Invert has no track to show.
        EXPECT_EQ(settings().TrackBar1->isVisible(), c.track);
        EXPECT_FALSE(settings().NumberBox1->isVisible());
        // The preview opens on the filter at the track's start.
        if (c.filter) {
            EXPECT_EQ(settings().Image1->bitmap(), filtered(picture, c.filter, c.start));
        }
        // Cancelling before the next button makes each case open the dialog fresh.
        settings().CancelBtn->click();
    }

    // OK without a move applies the filter at the track's start.
    w.DToonBtnClick();
    confirm();
    // The expected picture is Toon at 3, the track's start.
    EXPECT_EQ(w.Image1->bitmap(), filtered(picture, "Toon", 3));
}

TEST_F(PhotoSettings, NeutralSettingsLeaveThePictureAsItWas)
{
    // Brightness, contrast and hue at their starting values must leave the picture pixel for pixel
    // as it was.
    TDrawingsTab &w = startOnImageTab();
    const QImage picture = photo(QSize(60, 40));
    openPicture(picture, "p.png");
    for (void (TDrawingsTab::*click)() : {&TDrawingsTab::DBrightBtnClick, &TDrawingsTab::DContrstBtnClick,
                                       &TDrawingsTab::DHueBtnClick}) {
        // OK without a move of the track.
        (w.*click)();
        const QString title = settings().Label1->text();
        SCOPED_TRACE(title.toStdString());
        confirm();
        EXPECT_FALSE(settings().CANCEL_FLG);
        EXPECT_EQ(w.Image1->bitmap(), picture);

        // To the end of the track and back to the start: the effect does not build up.
        (w.*click)();
        // The start is read from the track itself, so it matches whatever the button set.
        const double start = settings().TrackBar1->value();
        settings().TrackBar1->setValue(settings().TrackBar1->maximum());
        EXPECT_NE(settings().Image1->bitmap(), picture) << "the preview shows the setting";
        settings().TrackBar1->setValue(start);
        // An exact match after going to the end and back shows that each preview is built from the
        // original picture and not from the previous preview.
        EXPECT_EQ(settings().Image1->bitmap(), picture);
        confirm();
        EXPECT_EQ(w.Image1->bitmap(), picture);
    }
}

TEST_F(PhotoSettings, InvertShowsAtOnceAndOnlyOkAppliesIt)
{
    TDrawingsTab &w = startOnImageTab();
    const QImage picture = photo(QSize(60, 40));
    openPicture(picture, "p.png");
    // Invert takes no parameter value, so none is passed.
    const QImage inverted = filtered(picture, "Invert", std::nullopt);

    w.DInvertBtnClick();
    EXPECT_EQ(settings().Image1->bitmap(), inverted);
    settings().CancelBtn->click();
    EXPECT_TRUE(settings().CANCEL_FLG);
    EXPECT_EQ(w.Image1->bitmap(), picture);

    w.DInvertBtnClick();
    confirm();
    EXPECT_EQ(w.Image1->bitmap(), inverted);
    // Undo still knows the picture as it was opened.
    w.DUndoBtnClick();
    EXPECT_EQ(w.Image1->bitmap(), picture);
}

TEST_F(PhotoSettings, OkFiltersTheWholePictureWhileShowingItIsBusy)
{
    TDrawingsTab &w = startOnImageTab();
    // Larger than the preview, which works on a scaled copy.
    const QImage picture = photo(QSize(2400, 1600));
    openPicture(picture, "large.png");

    w.DToonBtnClick();
    settings().TrackBar1->setValue(4);
    const QSize preview = settings().Image1->bitmap().size();
    // The areas are multiplied in qint64, so large pictures cannot overflow int.
    EXPECT_LT(qint64(preview.width()) * preview.height(), qint64(picture.width()) * picture.height());

    // The spy exists before OK is pressed, so a quick finish is not missed.
    QSignalSpy closed(&settings(), &QDialog::finished);
    settings().OKBtn->click();
    EXPECT_TRUE(settings().Applying());
    EXPECT_TRUE(settings().BusyBar->isVisible());
    EXPECT_FALSE(settings().OKBtn->isEnabled());
    // A reject while the work runs is ignored; the dialog stays visible.
    settings().reject(); // the window stays until the work is done
    EXPECT_TRUE(settings().isVisible());
    // Waits up to 60 seconds for finished; afterwards the busy bar is gone and the flag is clear.
    ASSERT_TRUE(closed.wait(60000));
    EXPECT_FALSE(settings().BusyBar->isVisible());
    EXPECT_FALSE(settings().CANCEL_FLG);
    EXPECT_EQ(w.Image1->bitmap(), filtered(picture, "Toon", 4));
}

} // namespace
