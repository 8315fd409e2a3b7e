#pragma once
// A test certificate authority and a server certificate it signed for
// 127.0.0.1 and localhost, made once per test program with libcrypto, so
// TLS tests need no files from anywhere.
#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

struct TestCertificates {
    QByteArray caPem;
    QByteArray serverCertPem;
    QByteArray serverKeyPem;

    static const TestCertificates &get();

    QSslCertificate serverCertificate() const;
    QSslKey serverKey() const;
    // Writes the CA certificate into AFolder and returns the file's path.
    QString writeCaFile(const QString &AFolder) const;
};
