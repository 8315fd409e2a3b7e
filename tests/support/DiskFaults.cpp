#include "support/DiskFaults.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <dlfcn.h>

namespace {

std::atomic<int> gSyncErrno{0};

template <class F>
F nextDefinition(const char *AName)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, AName));
}

} // namespace

// The program's own definitions come before the C library's, so every sync
// of the test program passes here.
extern "C" int fsync(int AFd)
{
    if (const int failure = gSyncErrno.load()) {
        errno = failure;
        return -1;
    }
    static const auto next = nextDefinition<int (*)(int)>("fsync");
    return next(AFd);
}

extern "C" int fdatasync(int AFd)
{
    if (const int failure = gSyncErrno.load()) {
        errno = failure;
        return -1;
    }
    static const auto next = nextDefinition<int (*)(int)>("fdatasync");
    return next(AFd);
}

namespace qx::test {

FileSizeLimit::FileSizeLimit(qint64 ABytes)
{
    ::getrlimit(RLIMIT_FSIZE, &FSaved);
    // The signal would end the program; the write's error is what is tested.
    FPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = FSaved;
    limited.rlim_cur = rlim_t(ABytes);
    ::setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FPreviousHandler);
}

FailingSync::FailingSync(int AErrno)
{
    gSyncErrno.store(AErrno);
}

FailingSync::~FailingSync()
{
    gSyncErrno.store(0);
}

} // namespace qx::test
