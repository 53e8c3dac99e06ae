#pragma once

#include "zet/diagram/DiagramObject.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zet::diagram {

// Classes that a diagram reader may create, by class name (compared
// without regard to case, as the class library does).
class DiagramClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<DiagramObject>()>;

    static DiagramClassRegistry& Instance();

    // Registering a name again replaces its factory and keeps its place.
    void Register(const QString& className, Factory factory);
    bool IsRegistered(const QString& className) const;
    // A new object of the class, or nullptr when it is not registered.
    std::unique_ptr<DiagramObject> Create(const QString& className) const;
    // Registered names in registration order.
    QStringList ClassNames() const;
    void Clear();

private:
    struct Entry {
        QString name;
        Factory factory;
    };
    const Entry* Find(const QString& className) const;
    std::vector<Entry> entries_;
};

// Registers the element classes and the scroll box for reading diagrams:
// TPipe, TBend, TThreeWayBranch, TFourWayBranch, TTank, TTurbine, TValve,
// TPump, TValues and TScrollBox. Called by the program entry.
void RegisterDiagramClasses();

} // namespace zet::diagram
