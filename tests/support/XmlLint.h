#pragma once
// Checks XML and HTML with the real tool (xmllint, from libxml2-utils).
#include <QByteArray>
#include <QString>

// Empty when xmllint --noout accepts ABytes, else what it said.
QString xmllintComplaint(const QByteArray &ABytes);

// Empty when xmllint's HTML parser reads ABytes without an error (a tag
// closed that is not open, or closed out of its order), else what it said.
QString htmllintComplaint(const QByteArray &ABytes);
