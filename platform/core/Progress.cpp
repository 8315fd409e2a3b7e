/*
 * Listeners on a thread nest as a stack linked through FOuter; only the innermost one hears
 * reports.
 */
#include "platform/core/Progress.h"

namespace qx {

namespace {

thread_local ProgressListener *listening = nullptr;

} // namespace

ProgressListener::ProgressListener(Handler AHandler) : FHandler(std::move(AHandler)), FOuter(listening)
{
    listening = this;
}

ProgressListener::~ProgressListener()
{
    listening = FOuter;
}

void NoteProgress(qint64 ADone, qint64 ATotal)
{
    if (listening && listening->FHandler)
        listening->FHandler(ADone, ATotal);
}

void ReportProgress(qint64 ADone, qint64 ATotal)
{
    NoteProgress(ADone, ATotal);
    // Checked after the handler runs, so a Cancel made inside the handler stops the work at this
    // same call.
    if (listening && listening->FCancelled)
        throw WorkCancelled();
}

} // namespace qx
