/*
 * Installs the program's hooks, then runs the program with the command line and returns its exit
 * code.
 */
#include "zet/program/ProgramEntry.h"
#include "zet/program/ZetWiring.h"

int main(int argc, char** argv)
{
    zet::program::InstallZetWiring();
    return zet::program::RunZet(argc, argv);
}
