// ZET as the program starts it (the same wiring and entry), except that it
// ends at the first event pass after its main window is shown.
#include "StartReport.h"

#include "zet/program/ProgramEntry.h"
#include "zet/program/ZetWiring.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    zet::trials::InstallZetWiring();
    return zet::trials::RunZet(argc, argv, [] {
        zet::bench::ReportShown();
        // Only the start is measured: the process ends here, as the anchor's
        // does, without the program's closing steps.
        std::_Exit(0);
    });
}
