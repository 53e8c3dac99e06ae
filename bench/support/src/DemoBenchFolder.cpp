/*
 * Writes the demo vessel into the temporary folder and points the registry, alias and TEMP
 * variables there; the alias configuration is reloaded only after they are set.
 */
#include "zet/benchsupport/DemoBenchFolder.h"

#include "zet/db/DbConfig.h"

#include <QDir>

namespace zet::bench {

DemoBenchFolder::DemoBenchFolder()
{
    layout_.root = QDir(dir_.path()).absolutePath();
    demovessel::WriteDemoVessel(layout_.root, QStringLiteral(ZET_DEMO_SHIPLIB));
    qputenv("ZET_REGISTRY", layout_.registryFile().toUtf8());
    qputenv("ZET_DBCONFIG", layout_.aliasFile().toUtf8());
    qputenv("TEMP", dir_.path().toUtf8());
    db::DbConfig::reloadGlobal();
}

} // namespace zet::bench
