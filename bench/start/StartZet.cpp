// ZET as the program starts it (the same wiring and entry); the process ends
// once its main window is painted.
#include "StartReport.h"

#include "zet/program/ProgramEntry.h"
#include "zet/program/ZetWiring.h"

int main(int argc, char** argv)
{
    zet::bench::ReportWhenMainWindowPainted();
    zet::program::InstallZetWiring();
    return zet::program::RunZet(argc, argv);
}
