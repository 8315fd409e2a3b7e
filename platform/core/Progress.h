#pragma once
// Long work on the UI thread (reading a large document, decoding a large
// picture) tells how far it has come, so that the window that started it can
// show progress without the work knowing about windows. The window opens a
// ProgressListener for the work's duration; the work calls ReportProgress,
// which costs nothing when nobody listens.
#include <QtGlobal>

#include <functional>

namespace qx {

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

private:
    friend void ReportProgress(qint64, qint64);
    Handler FHandler;
    ProgressListener *FOuter;
};

// Work on this thread has come ADone of ATotal units; with no amount
// (ATotal 0), only that it goes on.
void ReportProgress(qint64 ADone = 0, qint64 ATotal = 0);

} // namespace qx
