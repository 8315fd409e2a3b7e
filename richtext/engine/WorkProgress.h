#pragma once
// The engine's long loops (over the elements of a large selection, a whole
// document's lines, the matches of a replace) tell how far they have come,
// a report every ProgressStep items, so that a window listening can show it
// (qx::ReportProgress); nobody listening, a report costs a look at one
// pointer.
#include "platform/core/Progress.h"

namespace qx::richtext {

inline constexpr qint64 ProgressStep = 4096;

// ADone of ATotal items are done; reported when ADone is a whole step on.
inline void ReportEvery(qint64 ADone, qint64 ATotal)
{
    if (ADone > 0 && ADone % ProgressStep == 0)
        qx::ReportProgress(ADone, ATotal);
}

} // namespace qx::richtext
