#pragma once

#include "zet/demovessel/DemoVessel.h"

#include <QString>
#include <QTemporaryDir>

namespace zet::bench {

// The demo vessel written into a temporary folder, with the settings file,
// the aliases and the work folder of the process pointing at it. Removed
// with the object.
class DemoBenchFolder {
public:
    DemoBenchFolder();
    DemoBenchFolder(const DemoBenchFolder&) = delete;
    DemoBenchFolder& operator=(const DemoBenchFolder&) = delete;

    QString path() const { return dir_.path(); }
    const demovessel::DemoLayout& layout() const { return layout_; }

private:
    QTemporaryDir dir_;
    demovessel::DemoLayout layout_;
};

} // namespace zet::bench
