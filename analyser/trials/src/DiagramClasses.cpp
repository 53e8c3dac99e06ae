/*
 * Keeps one process-wide list of diagram classes, each a name with a factory, matched without
 * regard to case. Registrars added with AddDiagramClassRegistrar run only at the first call of
 * RegisterDiagramClasses, so one added after that call never runs.
 */
#include "zet/trials/DiagramClasses.h"

#include <utility>
#include <vector>

namespace zet::trials {

namespace {

struct Registry {
    std::vector<std::pair<QString, DiagramClassFactory>> classes;
    std::vector<std::function<void()>> registrars;
    bool registered = false;
};

Registry& registry()
{
    // A function-local static is built on first use, so registrars added from other static
    // initialisers already find it.
    static Registry r;
    return r;
}

} // namespace

void RegisterDiagramClass(const QString& className, DiagramClassFactory factory)
{
    auto& classes = registry().classes;
    // A name already present in any case keeps its first spelling and place; only its factory is
    // replaced, e.g. "bar" after "Bar" leaves one entry "Bar".
    for (auto& entry : classes) {
        if (entry.first.compare(className, Qt::CaseInsensitive) == 0) {
            entry.second = std::move(factory);
            return;
        }
    }
    classes.emplace_back(className, std::move(factory));
}

DiagramClassFactory FindDiagramClass(const QString& className)
{
    for (const auto& entry : registry().classes) {
        if (entry.first.compare(className, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return {};
}

QStringList RegisteredDiagramClasses()
{
    QStringList names;
    for (const auto& entry : registry().classes)
        names << entry.first;
    return names;
}

void AddDiagramClassRegistrar(std::function<void()> registrar)
{
    registry().registrars.push_back(std::move(registrar));
}

void RegisterDiagramClasses()
{
    auto& r = registry();
    if (r.registered)
        return;
    // Set before the registrars run, so a registrar that calls this again returns at once.
    r.registered = true;
    for (const auto& registrar : r.registrars)
        registrar();
}

} // namespace zet::trials
