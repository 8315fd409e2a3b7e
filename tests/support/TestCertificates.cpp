/*
 * Builds a throwaway certificate authority and a server certificate in memory with OpenSSL, once
 * per program, and hands them out as PEM bytes. make() generates two P-256 keys, has makeCert
 * produce a self-signed CA and then a server certificate signed by the CA's key, and converts both
 * certificates and the server key to PEM through memory BIOs. get() keeps that single result in a
 * function-local static. The Qt accessors parse the PEM bytes back into Qt objects, and
 * writeCaFile puts the CA on disk for clients that need a file path.
 */
#include "support/TestCertificates.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct X509Free {
    void operator()(X509 *p) const { X509_free(p); }
};
struct BioFree {
    void operator()(BIO *p) const { BIO_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Cert = std::unique_ptr<X509, X509Free>;

// Every OpenSSL failure becomes an exception whose message starts with "test certificates: "
// followed by the name of the failing step.
void check(bool AOk, const char *AWhat)
{
    if (!AOk)
        throw std::runtime_error(std::string("test certificates: ") + AWhat);
}

void addExtension(X509 *ACert, X509 *AIssuer, int ANid, const char *AValue)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context carries both the issuer and the subject so that "hash" and "keyid" values can be
    // computed from their keys. X509_add_ext stores its own copy of the extension, so ext is freed
    // afterwards.
    X509V3_set_ctx(&ctx, AIssuer, ACert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, ANid, AValue);
    check(ext != nullptr, "extension");
    X509_add_ext(ACert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A null AIssuer makes a self-signed CA whose issuer name is its own subject; AIssuerKey signs in
// either case.
Cert makeCert(EVP_PKEY *AKey, const char *ACommonName, long ASerial, X509 *AIssuer, EVP_PKEY *AIssuerKey)
{
    Cert cert(X509_new());
    check(cert != nullptr, "X509_new");
    // Version value 2 marks an X.509 v3 certificate, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), ASerial);
    // Validity starts one hour in the past and lasts 30 days.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
    X509_set_pubkey(cert.get(), AKey);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(ACommonName), -1,
                               -1, 0);
    X509 *issuer = AIssuer ? AIssuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer));
    if (!AIssuer) {
        addExtension(cert.get(), issuer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
        // The CA's subject key identifier is what "keyid" in the server's authority key identifier
        // refers to.
        addExtension(cert.get(), issuer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(cert.get(), issuer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), issuer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(cert.get(), issuer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), issuer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(cert.get(), issuer, NID_authority_key_identifier, "keyid");
    }
    check(X509_sign(cert.get(), AIssuerKey, EVP_sha256()) > 0, "X509_sign");
    return cert;
}

QByteArray bioBytes(BIO *ABio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(ABio, &data);
    // The pointer refers into the BIO's buffer, and QByteArray copies it before the caller frees
    // the BIO.
    return QByteArray(data, int(size));
}

QByteArray certPem(X509 *ACert)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), ACert) == 1, "PEM_write_bio_X509");
    return bioBytes(bio.get());
}

QByteArray keyPem(EVP_PKEY *AKey)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // The key is written unencrypted (no cipher, no passphrase), so QSslKey can read it without a
    // password.
    check(PEM_write_bio_PrivateKey(bio.get(), AKey, nullptr, nullptr, 0, nullptr, nullptr) == 1, "PEM_write_bio_PrivateKey");
    return bioBytes(bio.get());
}

TestCertificates make()
{
    Pkey caKey(EVP_EC_gen("P-256"));
    Pkey serverKey(EVP_EC_gen("P-256"));
    check(caKey && serverKey, "EVP_EC_gen");
    Cert ca = makeCert(caKey.get(), "Quillex Test CA", 1, nullptr, caKey.get());
    Cert server = makeCert(serverKey.get(), "127.0.0.1", 2, ca.get(), caKey.get());
    return {certPem(ca.get()), certPem(server.get()), keyPem(serverKey.get())};
}

} // namespace

const TestCertificates &TestCertificates::get()
{
    static const TestCertificates certificates = make();
    return certificates;
}

QSslCertificate TestCertificates::serverCertificate() const
{
    return QSslCertificate(serverCertPem, QSsl::Pem);
}

QSslKey TestCertificates::serverKey() const
{
    // QSsl::Ec matches the P-256 key that make() generates.
    return QSslKey(serverKeyPem, QSsl::Ec, QSsl::Pem);
}

QString TestCertificates::writeCaFile(const QString &AFolder) const
{
    const QString path = AFolder + QStringLiteral("/test-ca.pem");
    QFile file(path);
    // A short write throws just like a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(caPem) != caPem.size())
        throw std::runtime_error("test certificates: cannot write the CA file");
    return path;
}
