#pragma once
// Runs the real PDF tools over bytes a test produced: qpdf --check must pass
// without warnings and pdfinfo must open the file. A missing tool fails the
// test rather than skipping it.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qx::pdf::test {

// Checks the file with both tools and reports every problem as a test
// failure; returns pdfinfo's output (empty when it failed).
QString CheckPdfWithTools(const QByteArray &APdf);

// The output of a tool run over the file ("pdffonts"; "pdftotext", which
// then writes the text to its output); a failure of the tool fails the test.
QString RunPdfTool(const QString &AProgram, const QStringList &AArguments, const QByteArray &APdf);

// A value of pdfinfo's output ("Title:", "Author:", ...), trimmed.
QString PdfInfoField(const QString &APdfInfoOutput, const QString &AField);

} // namespace qx::pdf::test
