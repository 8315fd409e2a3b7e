#pragma once
// Picture filters by name, any letter case: what each declares (its
// parameters) and a new filter object to work with.
#include "platform/imaging/Filter.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace qx::imaging {

class FilterRegistry {
public:
    using Factory = std::function<std::unique_ptr<Filter>()>;

    // The program's filters: "Contrast" (Brightness -1..1, Contrast 0..2),
    // "HueAdjust" (Hue -1..1, half turns), "Invert", "EmBoss" (Amount 0..1),
    // "PencilStroke" (BrushSize 1..19), "PaperSketch" (BrushSize 0.6..10) and
    // "Toon" (Levels 3..15).
    static const FilterRegistry &standard();

    // Adds a filter; its declared name must be new to the registry.
    void add(const Factory &AFactory);

    QStringList names() const;
    // What the filter called AName declares; null when there is none.
    const FilterInfo *info(const QString &AName) const;
    // A new filter called AName. Raises qx::Error when there is none.
    std::unique_ptr<Filter> create(const QString &AName) const;

private:
    struct Entry {
        FilterInfo info;
        Factory factory;
    };
    const Entry *find(const QString &AName) const;
    std::vector<Entry> FEntries;
};

} // namespace qx::imaging
