# Where an installation puts things, relative to the installation prefix.
# The three programs live in a folder of their own below lib, because each
# finds files beside itself (the analyser its help file, Lineprobe its
# settings file); bin holds links to them. The demo ship library is a
# component of its own.
include(GNUInstallDirs)
set(ZET_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
set(ZET_INSTALL_PROGRAMDIR lib/zet)
set(ZET_INSTALL_DEMODIR ${ZET_INSTALL_PROGRAMDIR}/demo)
set(ZET_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR})
# The demo ship library as seen from bin.
file(RELATIVE_PATH ZET_INSTALL_DEMODIR_FROM_BIN /prefix/${ZET_INSTALL_BINDIR} /prefix/${ZET_INSTALL_DEMODIR})
