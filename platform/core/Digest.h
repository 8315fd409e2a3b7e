#pragma once
// SHA-256 through libcrypto, several times as fast as the toolkit's own:
// pictures are found again by the digest of their bytes or pixels, which
// may be hundreds of megabytes.
#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace qx {

// A digest made of data given piece by piece.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void add(QByteArrayView AData);
    // The 32 bytes of the digest of everything added; the digest is done.
    QByteArray result();

private:
    struct Context;
    std::unique_ptr<Context> FContext;
};

// The SHA-256 digest of ABytes.
QByteArray sha256(QByteArrayView ABytes);

} // namespace qx
