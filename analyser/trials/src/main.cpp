/*
 * Installs every hook before handing control to RunZet.
 */
#include "zet/trials/ProgramEntry.h"
#include "zet/trials/ZetWiring.h"

int main(int argc, char** argv)
{
    zet::trials::InstallZetWiring();
    return zet::trials::RunZet(argc, argv);
}
