#pragma once
// Faults of the disk that a save meets, made on purpose while a guard lives:
// a file-size limit (as "ulimit -f" sets; a write stops part of the way, as on
// a full disk) and a sync that fails (as a disk reports a write it could not
// finish). Writes through the project's own code meet them; the sync fault
// reaches every fsync and fdatasync of the test program.
#include <QtGlobal>

#include <sys/resource.h>

namespace qx::test {

// Files cannot grow beyond ABytes: a write past it fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 ABytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit FSaved {};
    void (*FPreviousHandler)(int) = nullptr;
};

// fsync and fdatasync fail with AErrno.
class FailingSync {
public:
    explicit FailingSync(int AErrno);
    ~FailingSync();
    FailingSync(const FailingSync &) = delete;
    FailingSync &operator=(const FailingSync &) = delete;
};

} // namespace qx::test
