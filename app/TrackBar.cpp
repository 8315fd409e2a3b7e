/*
 * Maps a real range onto a slider of FSteps integer positions. setValue and setRangeQuietly store
 * the exact value and move the thumb through showValue. sliderMoved turns a thumb position back
 * into a value. FShowing marks moves that showValue makes, so they are not taken as user input.
 */
#include "app/TrackBar.h"

#include <QHBoxLayout>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace qx::app {

// There is always at least one step, so neither showValue nor sliderMoved divides by zero.
TrackBar::TrackBar(QWidget *AParent, int ASteps) : QWidget(AParent), FSteps(std::max(1, ASteps))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FSlider = new QSlider(Qt::Horizontal, this);
    FSlider->setRange(0, FSteps);
    layout->addWidget(FSlider);
    connect(FSlider, &QSlider::valueChanged, this, &TrackBar::sliderMoved);
}

void TrackBar::setValue(double AValue)
{
    const double value = std::clamp(AValue, FMinimum, FMaximum);
    if (value == FValue)
        return;
    FValue = value;
    showValue();
    emit changed();
}

void TrackBar::setRangeQuietly(double AMinimum, double AMaximum, double AValue)
{
    FMinimum = AMinimum;
    FMaximum = std::max(AMinimum, AMaximum);
    FValue = std::clamp(AValue, FMinimum, FMaximum);
    showValue();
}

void TrackBar::showValue()
{
    const double span = FMaximum - FMinimum;
    // For example, range 0..2 with value 0.5 and 1000 steps gives position 250. An empty span puts
    // the thumb at 0.
    const int position = span > 0 ? int(std::lround((FValue - FMinimum) / span * FSteps)) : 0;
    FShowing = true;
    FSlider->setValue(position);
    FShowing = false;
}

void TrackBar::sliderMoved(int APosition)
{
    if (FShowing)
        return;
    // The ends give the exact limits; between them the step's own value.
    const double value = APosition <= 0        ? FMinimum
                         : APosition >= FSteps ? FMaximum
                                               : FMinimum + (FMaximum - FMinimum) * APosition / FSteps;
    if (value == FValue)
        return;
    FValue = value;
    emit changed();
}

} // namespace qx::app
