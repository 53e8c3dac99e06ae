# Link options of every program and module.
include(CheckLinkerFlag)
include(CheckCXXSourceRuns)

# mold where it is installed (scripts/install-deps) links the large sanitizer
# programs of the test and fuzz trees many times faster than the default
# linker. Builds that are shipped keep the default linker, whose packed
# relocations (below) the loader accepts; -DZET_FAST_LINKER=ON|OFF overrides.
if(ZET_SANITIZE OR ZET_BUILD_FUZZERS)
  set(zet_fast_linker_default ON)
else()
  set(zet_fast_linker_default OFF)
endif()
option(ZET_FAST_LINKER "Link with mold when it is available" ${zet_fast_linker_default})
set(zet_linker "")
set(zet_linker_name DEFAULT)
if(ZET_FAST_LINKER)
  check_linker_flag(CXX "-fuse-ld=mold" ZET_LINKER_MOLD)
  if(ZET_LINKER_MOLD)
    set(zet_linker -fuse-ld=mold)
    set(zet_linker_name MOLD)
    add_link_options(-fuse-ld=mold)
  endif()
endif()

# Relative relocations packed into a compact table: the loader applies them
# from a few hundred bytes instead of one 24-byte entry each (a program of
# the analyser has thousands, mostly in its tables of virtual functions),
# which shortens every start. Position independence and the read-only
# relocated data stay as they are. Tried by running a program that has such
# relocations: a linker that packs them without marking the program as
# needing a loader that reads the table (mold 1.x) makes one that does not
# start. The answer is kept for each linker.
set(CMAKE_REQUIRED_LINK_OPTIONS ${zet_linker} -Wl,-z,pack-relative-relocs)
set(CMAKE_REQUIRED_FLAGS -fPIE)
check_cxx_source_runs([[
  static int a, b;
  static int* table[] = {&a, &b, &a};
  int main() { return table[0] == &a && table[1] == &b && table[2] == &a ? 0 : 1; }
]] ZET_PACKED_RELOCS_RUN_${zet_linker_name})
unset(CMAKE_REQUIRED_LINK_OPTIONS)
unset(CMAKE_REQUIRED_FLAGS)
if(ZET_PACKED_RELOCS_RUN_${zet_linker_name})
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()
