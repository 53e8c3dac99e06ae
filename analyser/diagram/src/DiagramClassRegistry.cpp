/*
 * Keeps a process-wide list of class names paired with factories, so that a stored class name can
 * be turned back into a new diagram object. Lookups compare names case-insensitively and scan the
 * list in registration order. RegisterDiagramClasses fills the list with the element types, the
 * scroll box and the value box. The diagram reader calls Create for each record.
 */
#include "zet/diagram/DiagramClassRegistry.h"

#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/TBend.h"
#include "zet/diagram/TFourWayBranch.h"
#include "zet/diagram/TPipe.h"
#include "zet/diagram/TPump.h"
#include "zet/diagram/TTank.h"
#include "zet/diagram/TThreeWayBranch.h"
#include "zet/diagram/TTurbine.h"
#include "zet/diagram/TValues.h"
#include "zet/diagram/TValve.h"

namespace zet::diagram {

DiagramClassRegistry& DiagramClassRegistry::Instance()
{
    // A function-local static, so it is built on first use and the same instance is returned every
    // time.
    static DiagramClassRegistry registry;
    return registry;
}

const DiagramClassRegistry::Entry* DiagramClassRegistry::Find(const QString& className) const
{
    for (const Entry& entry : entries_) {
        // Names are compared case-insensitively and the first match wins, so "tpipe" finds the
        // entry registered as "TPipe".
        if (entry.name.compare(className, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

void DiagramClassRegistry::Register(const QString& className, Factory factory)
{
    for (Entry& entry : entries_) {
        // Registering an existing name replaces only the factory and keeps the first spelling of
        // the name. Calling RegisterDiagramClasses twice therefore still leaves one entry per
        // class.
        if (entry.name.compare(className, Qt::CaseInsensitive) == 0) {
            entry.factory = std::move(factory);
            return;
        }
    }
    entries_.push_back({className, std::move(factory)});
}

bool DiagramClassRegistry::IsRegistered(const QString& className) const
{
    return Find(className) != nullptr;
}

std::unique_ptr<DiagramObject> DiagramClassRegistry::Create(const QString& className) const
{
    const Entry* entry = Find(className);
    // Unknown names give nullptr rather than throwing. The file reader turns that into its "Class
    // not found" error.
    return entry ? entry->factory() : nullptr;
}

QStringList DiagramClassRegistry::ClassNames() const
{
    QStringList names;
    for (const Entry& entry : entries_)
        names << entry.name;
    return names;
}

void DiagramClassRegistry::Clear()
{
    entries_.clear();
}

namespace {

template <class C> void Add(DiagramClassRegistry& registry)
{
    // Builds a throwaway C just to read its ClassName, so each registration runs C's constructor
    // once and uses up one DiagramObject id.
    registry.Register(C().ClassName(), [] { return std::make_unique<C>(); });
}

} // namespace

void RegisterDiagramClasses()
{
    auto& registry = DiagramClassRegistry::Instance();
    Add<TPipe>(registry);
    Add<TBend>(registry);
    Add<TThreeWayBranch>(registry);
    Add<TFourWayBranch>(registry);
    Add<TTank>(registry);
    Add<TTurbine>(registry);
    Add<TValve>(registry);
    Add<TPump>(registry);
    Add<TValues>(registry);
    Add<DiagramScrollBox>(registry);
}

} // namespace zet::diagram
