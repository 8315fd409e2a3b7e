#pragma once
// The process-wide registry through which the PDF libraries find each
// other: services keyed by the GUID of the interface they are registered
// under. The program registers its services explicitly at start-up (and
// tests at their start), so nothing depends on the order of static
// initialisation.
#include "pdf/core/PDFLibTypes.h"

#include <memory>
#include <vector>

namespace qx::pdf {

struct TQxPDFPlatformServicesService {
    std::shared_ptr<IQxInterface> FInterface;
    // The key: the GUID in its registry text form.
    QString FGUID;
};

// Ordered list of entries; it owns them.
class TQxPDFPlatformServicesList {
public:
    bool ContainsKey(const QString &AGUID) const;
    // The service of the first entry with the key, or none.
    std::shared_ptr<IQxInterface> GetValue(const QString &AGUID) const;
    // Removes the last entry with the key.
    void RemoveByGUID(const QString &AGUID);
    void Add(const QString &AGUID, std::shared_ptr<IQxInterface> AService);
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<std::unique_ptr<TQxPDFPlatformServicesService>> FItems;
};

class TQxPDFLibPlatformServices {
public:
    // The registry; created on first use, none once it was released.
    static TQxPDFLibPlatformServices *Current();
    // Clean-up at program end: frees the registry and everything in it;
    // Current then answers none.
    static void Release();
    // Frees the registry and allows a fresh one (test start).
    static void Reset();

    // Adds AService under the GUID of interface I, only when the key is free
    // and the service answers I.
    template <class I>
    void AddPlatformService(const std::shared_ptr<IQxInterface> &AService)
    {
        if (std::dynamic_pointer_cast<I>(AService))
            AddEntry(I::IID, AService);
    }

    // The service registered under I's GUID, as I; none when absent.
    template <class I>
    std::shared_ptr<I> GetPlatformService() const
    {
        return std::dynamic_pointer_cast<I>(FServicesList.GetValue(GUIDToString(I::IID)));
    }

    bool SupportsPlatformService(const QUuid &AServiceGUID) const;

    // True and the service when present; false and none otherwise.
    template <class I>
    bool SupportsPlatformService(std::shared_ptr<I> &AService) const
    {
        AService = GetPlatformService<I>();
        return SupportsPlatformService(I::IID);
    }

    // Removes and frees the last entry with the key; nothing when absent.
    void RemovePlatformService(const QUuid &AServiceGUID);

    const TQxPDFPlatformServicesList &ServicesList() const { return FServicesList; }

private:
    TQxPDFLibPlatformServices() = default;
    void AddEntry(const QUuid &AServiceGUID, const std::shared_ptr<IQxInterface> &AService);

    TQxPDFPlatformServicesList FServicesList;
};

} // namespace qx::pdf
