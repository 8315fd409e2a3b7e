#pragma once
// Document writers for tests: fixed clock, fixed random sequence, and an
// opener that only records.
#include "pdf/writer/GeneralPDFLib.h"
#include "platform/fonts/FontProvider.h"


#include <memory>

namespace qx::pdf::test {

inline QDateTime FixedDocumentDate()
{
    return QDateTime(QDate(2021, 2, 11), QTime(10, 20, 30), Qt::UTC);
}

// Random draws 1, 2, 3, ... and the date above; fonts from the given
// provider, or the system's.
inline std::shared_ptr<TQxGeneralPDFLib> MakeWriter(std::shared_ptr<qx::fonts::FontProvider> AFontProvider = nullptr)
{
    auto writer = std::make_shared<TQxGeneralPDFLib>(std::move(AFontProvider));
    writer->SetClock([] { return FixedDocumentDate(); });
    writer->SetRandomSource([next = 0]() mutable { return ++next; });
    writer->SetFileOpener([](const QString &) {});
    return writer;
}

inline QString Latin1(const QByteArray &ABytes)
{
    return QString::fromLatin1(ABytes);
}

} // namespace qx::pdf::test
