/*
 * Keeps one process-wide registry, made on first use and held in function-local statics, together
 * with a flag that makes Current answer none after Release until Reset clears it. Entries stay in
 * the order they were added and are keyed by the GUID's upper-case text form. AddEntry refuses a
 * key that is already present, lookup returns the first match, and removal drops the last match.
 */
#include "pdf/core/PDFLibPlatformServices.h"

#include <algorithm>

namespace qx::pdf {

namespace {

std::unique_ptr<TQxPDFLibPlatformServices> &Singleton()
{
    // Being function-local, the instance is made on first call, so it does not depend on the order
    // of static initialisation.
    static std::unique_ptr<TQxPDFLibPlatformServices> instance;
    return instance;
}

bool &Released()
{
    static bool released = false;
    return released;
}

} // namespace

bool TQxPDFPlatformServicesList::ContainsKey(const QString &AGUID) const
{
    return std::any_of(FItems.begin(), FItems.end(), [&](const auto &item) { return item->FGUID == AGUID; });
}

std::shared_ptr<IQxInterface> TQxPDFPlatformServicesList::GetValue(const QString &AGUID) const
{
    for (const auto &item : FItems) {
        if (item->FGUID == AGUID)
            return item->FInterface;
    }
    return nullptr;
}

void TQxPDFPlatformServicesList::RemoveByGUID(const QString &AGUID)
{
    // Walks backwards so that the last entry with the key is the one removed; with AddEntry
    // refusing duplicates, there is at most one such entry anyway.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        if ((*it)->FGUID == AGUID) {
            // std::next(it).base() turns the reverse iterator into a forward iterator to the same
            // element, which erase needs.
            FItems.erase(std::next(it).base());
            return;
        }
    }
}

void TQxPDFPlatformServicesList::Add(const QString &AGUID, std::shared_ptr<IQxInterface> AService)
{
    auto item = std::make_unique<TQxPDFPlatformServicesService>();
    item->FGUID = AGUID;
    item->FInterface = std::move(AService);
    FItems.push_back(std::move(item));
}

TQxPDFLibPlatformServices *TQxPDFLibPlatformServices::Current()
{
    // After Release nothing is recreated, so services registered or looked up at program end see
    // none rather than a fresh, empty registry.
    if (Released())
        return nullptr;
    auto &instance = Singleton();
    if (!instance)
        instance.reset(new TQxPDFLibPlatformServices());
    return instance.get();
}

void TQxPDFLibPlatformServices::Release()
{
    Singleton().reset();
    Released() = true;
}

void TQxPDFLibPlatformServices::Reset()
{
    Singleton().reset();
    Released() = false;
}

bool TQxPDFLibPlatformServices::SupportsPlatformService(const QUuid &AServiceGUID) const
{
    return FServicesList.ContainsKey(GUIDToString(AServiceGUID));
}

void TQxPDFLibPlatformServices::RemovePlatformService(const QUuid &AServiceGUID)
{
    FServicesList.RemoveByGUID(GUIDToString(AServiceGUID));
}

void TQxPDFLibPlatformServices::AddEntry(const QUuid &AServiceGUID, const std::shared_ptr<IQxInterface> &AService)
{
    // The key is built once and used for both the check and the insert, so the two always agree.
    const QString key = GUIDToString(AServiceGUID);
    if (!FServicesList.ContainsKey(key))
        FServicesList.Add(key, AService);
}

} // namespace qx::pdf
