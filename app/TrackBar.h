#pragma once
// A track bar over a range of real numbers. The thumb moves in a fixed
// number of steps; the value is exact wherever it is set from code and at
// either end, so a track set back to its neutral value is exactly neutral.
#include <QWidget>

class QSlider;

namespace qx::app {

class TrackBar : public QWidget {
    Q_OBJECT
public:
    // ASteps: the positions between the ends the thumb can take.
    explicit TrackBar(QWidget *AParent = nullptr, int ASteps = 1000);

    double minimum() const { return FMinimum; }
    double maximum() const { return FMaximum; }
    double value() const { return FValue; }

    // Keeps the value inside the range and reports a change of it.
    void setValue(double AValue);
    // Range and value at once, without reporting a change.
    void setRangeQuietly(double AMinimum, double AMaximum, double AValue);

    QSlider *slider() const { return FSlider; }

signals:
    // The value changed, by the user or from code.
    void changed();

private:
    void showValue();
    void sliderMoved(int APosition);

    QSlider *FSlider = nullptr;
    int FSteps = 1000;
    double FMinimum = 0;
    double FMaximum = 1;
    double FValue = 0;
    bool FShowing = false;
};

} // namespace qx::app
