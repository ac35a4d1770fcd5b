# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX-thread variant,
# which C++20's <thread>, <mutex> and <condition_variable> need).
#
# VRK_WINDOWS_PREFIXES (a list, also read from the environment) names folders built for
# Windows that find_package and find_library look into: the cross-built Qt, GoogleTest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VRK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VRK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VRK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VRK_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${VRK_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${VRK_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

if(NOT VRK_WINDOWS_PREFIXES AND DEFINED ENV{VRK_WINDOWS_PREFIXES})
  set(VRK_WINDOWS_PREFIXES "$ENV{VRK_WINDOWS_PREFIXES}")
endif()
# try_compile projects see the same prefixes.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VRK_WINDOWS_PREFIXES)

set(CMAKE_FIND_ROOT_PATH /usr/${VRK_MINGW_TRIPLET} ${VRK_WINDOWS_PREFIXES})
set(CMAKE_PREFIX_PATH ${VRK_WINDOWS_PREFIXES})
# Programs run on the build machine; libraries, headers and packages are Windows ones.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
