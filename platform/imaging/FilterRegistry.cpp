/*
 * Keeps filters as a list of declared info plus factory, in the order they were added. standard()
 * fills one shared registry on first use from the colour and sketch groups. names(), info() and
 * create() all go through the same case-insensitive linear search.
 */
#include "platform/imaging/FilterRegistry.h"

#include "platform/core/Error.h"
#include "platform/imaging/StandardFilters.h"

namespace qx::imaging {

const FilterRegistry &FilterRegistry::standard()
{
    // A function-local static set by a lambda is built once, on the first call, and every later
    // caller gets that same registry.
    static const FilterRegistry registry = [] {
        FilterRegistry r;
        addColorFilters(r);
        addSketchFilters(r);
        return r;
    }();
    return registry;
}

void FilterRegistry::add(const Factory &AFactory)
{
    // A filter is made only to read its declared info. The duplicate-name check is a Q_ASSERT, so
    // it holds only in debug builds.
    FilterInfo info = AFactory()->info();
    Q_ASSERT(!find(info.name));
    FEntries.push_back({std::move(info), AFactory});
}

QStringList FilterRegistry::names() const
{
    QStringList names;
    for (const Entry &e : FEntries)
        names << e.info.name;
    return names;
}

const FilterRegistry::Entry *FilterRegistry::find(const QString &AName) const
{
    for (const Entry &e : FEntries)
        if (e.info.name.compare(AName, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

const FilterInfo *FilterRegistry::info(const QString &AName) const
{
    const Entry *e = find(AName);
    return e ? &e->info : nullptr;
}

std::unique_ptr<Filter> FilterRegistry::create(const QString &AName) const
{
    const Entry *e = find(AName);
    if (!e)
        throw Error(QStringLiteral("There is no picture filter \"%1\".").arg(AName));
    return e->factory();
}

} // namespace qx::imaging
