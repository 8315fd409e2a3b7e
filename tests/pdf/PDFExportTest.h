#pragma once
// What the export component tests share: the PDF core started for each
// test, an editor that is also a QObject (as the editor control is), and an
// opener that records instead of opening.
#include "PDFToolCheck.h"
#include "support/DocBuilder.h"

#include "pdf/PDFCoreModules.h"
#include "pdf/QxFileOpener.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace qx::pdf::test {

class PDFExportFixture : public ::testing::Test {
protected:
    void SetUp() override { InitializePDFCoreModules(); }
    void TearDown() override { FinalizePDFCoreModules(); }
};

class ExportEditor : public QObject, public qx::test::FakeRichEditor {
public:
    using QObject::QObject;
};

class RecordingOpener : public IQxFileOpener {
public:
    void OpenFile(const QString &AFileName) override { Opened << AFileName; }
    QStringList Opened;
};

} // namespace qx::pdf::test
