# Link options of every program and module.
#
# Relative relocations packed into a compact table: the loader applies them
# from a few hundred bytes instead of one 24-byte entry each (a program of
# the analyser has thousands, mostly in its tables of virtual functions),
# which shortens every start. Position independence and the read-only
# relocated data stay as they are.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" ZET_LINKER_PACKS_RELATIVE_RELOCS)
if(ZET_LINKER_PACKS_RELATIVE_RELOCS)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()
