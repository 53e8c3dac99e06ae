#include "zet/program/ProgramEntry.h"
#include "zet/program/ZetWiring.h"

int main(int argc, char** argv)
{
    zet::trials::InstallZetWiring();
    return zet::trials::RunZet(argc, argv);
}
