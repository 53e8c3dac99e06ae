# ccache in front of the compilers where it is installed (scripts/install-deps)
# and no launcher was given: a repeated build of unchanged sources, in this
# build folder or another, takes the objects from the cache. Off with
# -DZET_CCACHE=OFF.
option(ZET_CCACHE "Compile through ccache when it is installed" ON)
if(ZET_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT CMAKE_C_COMPILER_LAUNCHER)
  find_program(ZET_CCACHE_PROGRAM ccache)
  if(ZET_CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${ZET_CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ZET_CCACHE_PROGRAM})
  endif()
endif()
