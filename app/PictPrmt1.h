#pragma once
// The photo settings window: one picture filter, chosen by the letter its
// host hands in, tried on a preview of the host's picture while its track
// bar moves; OK applies it once to the whole picture, away from the window's
// thread, and reports back through CANCEL_FLG.
#include "platform/imaging/Filter.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QThread;

namespace qx::app {

class Forms;
class PictureView;
class TrackBar;

// What the photo settings window needs of the tab that shows it.
class IPhotoSettingsHost {
public:
    virtual ~IPhotoSettingsHost() = default;
    // The picture the filter is tried on and applied to.
    virtual const QImage &PictureToFilter() const = 0;
    // The letter of the filter to apply (B, C, H, I, E, P, D or T).
    virtual QString FilterLetter() const = 0;
};

class TPictPrmt1 : public QDialog {
    Q_OBJECT
public:
    explicit TPictPrmt1(Forms &AForms);
    ~TPictPrmt1() override;

    // What a filter letter selects: the title, the filter's name, which of
    // its declared parameters the track bar drives (-1: none) and the track.
    struct FilterSetting {
        char letter;
        const char *title;
        const char *filter;
        int parameter;
        double minimum;
        double maximum;
        double start;
    };

    // The tab whose picture the next showing filters.
    void SetHost(IPhotoSettingsHost *AHost) { FHost = AHost; }
    // Set from the showing until OK: the picture is to stay as it was.
    bool CANCEL_FLG = false;

    PictureView *Image1 = nullptr; // the preview
    TrackBar *TrackBar1 = nullptr;
    QLabel *Label1 = nullptr; // the filter's title
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;
    QSpinBox *NumberBox1 = nullptr; // width, kept hidden
    QSpinBox *NumberBox2 = nullptr; // height, kept hidden
    // Shown while OK applies the filter to the whole picture.
    QProgressBar *BusyBar = nullptr;

    std::unique_ptr<imaging::Filter> Filter; // the filter of the preview
    imaging::FilterInfo Rec;                 // what it declares

    void FormShow();
    void TrackBar1Change();
    void OKBtnClick();
    void CancelBtnClick();
    void FormClose();
    void HelpBtnClick();

    // True from OK until the whole picture is filtered.
    bool Applying() const { return FWorker != nullptr; }
    // The filtered picture after OK, handed over once; null when the
    // preview showed the picture unfiltered.
    QImage TakeResult();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    struct Apply;
    const FilterSetting *Setting() const;
    // The host's picture; a null one without a host.
    const QImage &Picture() const;
    void ApplyFinished();

    Forms &FForms;
    IPhotoSettingsHost *FHost = nullptr;
    QImage FSource; // the main picture, scaled for the preview
    double FSourceScale = 1.0;
    // What the preview shows: the picture as it is, or filtered with FShownValue.
    bool FShowsFilter = false;
    double FShownValue = 0;
    QImage FResult;
    std::shared_ptr<Apply> FApply;
    std::unique_ptr<QThread> FWorker;
};

} // namespace qx::app
