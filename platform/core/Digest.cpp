/*
 * Wraps a libcrypto digest context set to SHA-256: the constructor initialises it, add feeds bytes
 * to it and result finishes it. sha256 does all three for one block. Any libcrypto failure is
 * raised as std::bad_alloc.
 */
#include "platform/core/Digest.h"

#include <openssl/evp.h>

#include <new>

namespace qx {

struct Sha256::Context {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> Digest{EVP_MD_CTX_new(), EVP_MD_CTX_free};
};

Sha256::Sha256() : FContext(std::make_unique<Context>())
{
    if (!FContext->Digest || !EVP_DigestInit_ex(FContext->Digest.get(), EVP_sha256(), nullptr))
        throw std::bad_alloc();
}

Sha256::~Sha256() = default;

void Sha256::add(QByteArrayView AData)
{
    // Empty views are skipped, so a null data pointer never reaches EVP_DigestUpdate.
    if (!AData.isEmpty() && !EVP_DigestUpdate(FContext->Digest.get(), AData.data(), size_t(AData.size())))
        throw std::bad_alloc();
}

QByteArray Sha256::result()
{
    // There is room for the largest digest libcrypto makes, then it is cut to the length reported:
    // 32 bytes for SHA-256.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (!EVP_DigestFinal_ex(FContext->Digest.get(), reinterpret_cast<unsigned char *>(digest.data()), &length))
        throw std::bad_alloc();
    digest.truncate(length);
    return digest;
}

QByteArray sha256(QByteArrayView ABytes)
{
    Sha256 digest;
    digest.add(ABytes);
    return digest.result();
}

} // namespace qx
