#pragma once
// The resident memory of the benchmark's process, for the memory goals.
#include <QFile>
#include <QList>

#include <unistd.h>

namespace qx::bench {

// Bytes of the process in memory now (0 when /proc cannot tell).
inline qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

} // namespace qx::bench
