#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace zet::trials {

// The registry of diagram classes by name, through which a stored diagram is
// read: each name makes a new element with the given parent.
using DiagramClassFactory = std::function<QWidget*(QWidget* parent)>;

// Adds or replaces a class. Names compare without regard to letter case.
void RegisterDiagramClass(const QString& className, DiagramClassFactory factory);
// The factory of a class; empty when the name is not registered.
DiagramClassFactory FindDiagramClass(const QString& className);
// Registered names in registration order.
QStringList RegisteredDiagramClasses();

// Functions that register the diagram's element classes; the diagram code
// adds its function here before the program entry runs.
void AddDiagramClassRegistrar(std::function<void()> registrar);

// Runs every registrar once (the later calls do nothing); the program entry
// calls it before the main window is made.
void RegisterDiagramClasses();

} // namespace zet::trials
