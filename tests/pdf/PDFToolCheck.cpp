/*
 * Writes a test's PDF bytes to a file in a fresh temporary folder and runs external PDF tools over
 * it through QProcess, reporting every problem as a gtest failure rather than an exception or a
 * skip. RunTool starts a program, waits for it and collects its merged output. WritePdfFile is the
 * shared first step of both public checks, and the caller's QTemporaryDir removes the folder when
 * it goes out of scope, so each call works on its own file. CheckPdfWithTools runs qpdf and then
 * pdfinfo, and PdfInfoField reads one value back out of pdfinfo's text.
 */
#include "PDFToolCheck.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qx::pdf::test {

namespace {

// The outcome of one run. exitCode stays -1 when the program never started or did not exit
// normally, so a crash never reads as exit code 0.
struct ToolRun {
    bool started = false;
    int exitCode = -1;
    QString output;
};

ToolRun RunTool(const QString &AProgram, const QStringList &AArguments)
{
    QProcess process;
    // Merging the channels puts what the tools print on stderr into the same text that the checks
    // search for warnings and syntax errors.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(AProgram, AArguments);
    ToolRun run;
    // Waits up to 10 seconds for the start. A program that cannot be found returns at once with
    // started false and no output.
    run.started = process.waitForStarted(10000);
    if (!run.started)
        return run;
    // Output is read only once, after this wait of up to a minute.
    process.waitForFinished(60000);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// The bytes as a file in the folder; empty when that failed.
QString WritePdfFile(const QTemporaryDir &ADir, const QByteArray &APdf)
{
    if (!ADir.isValid()) {
        ADD_FAILURE() << "no temporary folder";
        return {};
    }
    const QString path = ADir.filePath(QStringLiteral("check.pdf"));
    QFile file(path);
    // A short write fails just as a failed open does, so a tool never sees a truncated file.
    if (!file.open(QIODevice::WriteOnly) || file.write(APdf) != APdf.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return {};
    }
    return path;
}

} // namespace

QString RunPdfTool(const QString &AProgram, const QStringList &AArguments, const QByteArray &APdf)
{
    QTemporaryDir dir;
    const QString path = WritePdfFile(dir, APdf);
    if (path.isEmpty())
        return {};
    // The file path comes after the caller's arguments. pdftotext gets an extra "-" after the
    // path, so it writes the text to standard output and the text lands in run.output.
    QStringList arguments{path};
    if (AProgram == QStringLiteral("pdftotext"))
        arguments << QStringLiteral("-");
    const ToolRun run = RunTool(AProgram, AArguments + arguments);
    // These are non-fatal checks: the output is returned even when the tool failed, so the
    // caller's own checks still run.
    EXPECT_TRUE(run.started) << AProgram.toStdString() << " is not installed (scripts/setup.sh installs it)";
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    return run.output;
}

QString CheckPdfWithTools(const QByteArray &APdf)
{
    QTemporaryDir dir;
    const QString path = WritePdfFile(dir, APdf);
    if (path.isEmpty())
        return {};

    // qpdf must exit with 0 and print no "warning" in any letter case. A missing qpdf fails the
    // test, but pdfinfo still runs.
    const ToolRun qpdf = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (!qpdf.started) {
        ADD_FAILURE() << "qpdf is not installed (scripts/setup.sh installs it)";
    } else {
        EXPECT_EQ(qpdf.exitCode, 0) << qpdf.output.toStdString();
        EXPECT_FALSE(qpdf.output.contains(QStringLiteral("WARNING"), Qt::CaseInsensitive))
            << qpdf.output.toStdString();
    }

    // "-enc UTF-8" makes pdfinfo print metadata as UTF-8, which matches the fromUtf8 decoding in
    // RunTool.
    const ToolRun pdfinfo = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
    if (!pdfinfo.started) {
        ADD_FAILURE() << "pdfinfo is not installed (scripts/setup.sh installs poppler-utils)";
        return {};
    }
    EXPECT_EQ(pdfinfo.exitCode, 0) << pdfinfo.output.toStdString();
    EXPECT_FALSE(pdfinfo.output.contains(QStringLiteral("Syntax Error"))) << pdfinfo.output.toStdString();
    // Output is returned only on exit code 0, so PdfInfoField on a failed run finds no field.
    return pdfinfo.exitCode == 0 ? pdfinfo.output : QString();
}

QString PdfInfoField(const QString &APdfInfoOutput, const QString &AField)
{
    // Appending the colon makes "Pages" match only the line "Pages:   2" and not "Page size: ...".
    // The first matching line wins, the value is trimmed to "2", and an absent field gives an
    // empty string.
    const QString prefix = AField + u':';
    for (const QString &line : APdfInfoOutput.split(u'\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    }
    return {};
}

} // namespace qx::pdf::test
