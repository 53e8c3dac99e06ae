#include "zet/data/TDM_System.h"
#include "zet/trials/MainGlobals.h"
#include "zet/trials/MainWindowHooks.h"
#include "zet/trials/ProgramEntry.h"
#include "zet/trials/TFrm_Main.h"

int main(int argc, char** argv)
{
    auto& hooks = zet::trials::mainWindowHooks();
    hooks.createDataModule = [] {
        zet::data::CreateDataModule(std::make_shared<zet::data::ObjectTreeModeView>(zet::trials::Frm_Main));
    };
    hooks.shipName = [] { return zet::data::ShipNameOfOptions(); };
    hooks.resetOfficeVesselAlias = [] { zet::data::ResetOfficeVesselAlias(); };
    return zet::trials::RunZet(argc, argv);
}
