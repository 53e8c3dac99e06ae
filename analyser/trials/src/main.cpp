#include "zet/trials/ProgramEntry.h"

int main(int argc, char** argv)
{
    return zet::trials::RunZet(argc, argv);
}
