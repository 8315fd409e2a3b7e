#pragma once
// Long work on the UI thread (reading a large document, decoding a large
// picture, writing a document) tells how far it has come, so that the window
// that started it can show progress without the work knowing about windows.
// The window opens a ProgressListener for the work's duration; the work calls
// ReportProgress, which costs nothing when nobody listens. A listener may
// ask the work to stop (the user's Cancel): the work's next ReportProgress
// raises WorkCancelled, and whoever started it drops what it was making.
#include <QtGlobal>

#include <exception>
#include <functional>

namespace qx {

// The work was stopped by the one listening to it. Not a qx::Error: readers
// that turn an error of the input into a message or a fall-back let it
// pass.
class WorkCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "The work was cancelled."; }
};

class ProgressListener {
public:
    // AHandler gets ADone of ATotal units (bytes, characters); ATotal is 0
    // when the work only says that it goes on.
    using Handler = std::function<void(qint64 ADone, qint64 ATotal)>;

    // Listens on this thread until destroyed; an outer listener hears
    // nothing meanwhile.
    explicit ProgressListener(Handler AHandler);
    ~ProgressListener();
    ProgressListener(const ProgressListener &) = delete;
    ProgressListener &operator=(const ProgressListener &) = delete;

    // Asks the work to stop at its next ReportProgress.
    void Cancel() { FCancelled = true; }
    bool Cancelled() const { return FCancelled; }

private:
    friend void ReportProgress(qint64, qint64);
    friend void NoteProgress(qint64, qint64);
    Handler FHandler;
    ProgressListener *FOuter;
    bool FCancelled = false;
};

// Work on this thread has come ADone of ATotal units; with no amount
// (ATotal 0), only that it goes on. Raises WorkCancelled when the listener
// has been asked to stop the work: call it where the work may end so.
void ReportProgress(qint64 ADone = 0, qint64 ATotal = 0);

// The same where nothing may be raised (inside a C library's callback): a
// stop asked for is raised by the work's next ReportProgress.
void NoteProgress(qint64 ADone = 0, qint64 ATotal = 0);

} // namespace qx
