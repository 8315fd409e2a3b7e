#pragma once
// The one error type of the engines: a message for the user and, for readers
// of outside input, where the fault was found (file and byte offset).
#include <QString>

#include <stdexcept>

namespace qx {

class Error : public std::runtime_error {
public:
    // AOffset: byte offset in the input where the fault was found, -1 when
    // the fault is not tied to a position. AFile: the file being read or
    // written, empty for streams and memory.
    explicit Error(const QString &AMessage, const QString &AFile = {}, qsizetype AOffset = -1);

    QString message() const { return FMessage; }
    QString file() const { return FFile; }
    qsizetype offset() const { return FOffset; }

private:
    QString FMessage;
    QString FFile;
    qsizetype FOffset;
};

} // namespace qx
