#pragma once
// Checks XML with the real tool (xmllint, from libxml2-utils).
#include <QByteArray>
#include <QString>

// Empty when xmllint --noout accepts ABytes, else what it said.
QString xmllintComplaint(const QByteArray &ABytes);
