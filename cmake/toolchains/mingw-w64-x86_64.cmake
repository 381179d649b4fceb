# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads) compilers.
#
# KOL_WINDOWS_DEPS_PREFIX (cache variable or environment) names the folder where
# scripts/build-windows-deps.sh installed the static libpng, libjpeg and expat; it is searched for
# libraries and pkg-config files. The runtime is linked statically, so the binaries import only
# Windows system libraries.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KOL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KOL_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${KOL_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${KOL_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT KOL_WINDOWS_DEPS_PREFIX AND DEFINED ENV{KOL_WINDOWS_DEPS_PREFIX})
    set(KOL_WINDOWS_DEPS_PREFIX "$ENV{KOL_WINDOWS_DEPS_PREFIX}")
endif()
set(KOL_WINDOWS_DEPS_PREFIX "${KOL_WINDOWS_DEPS_PREFIX}" CACHE PATH "Prefix of the static Windows libraries")
# try_compile projects read this file again and need the same value.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KOL_WINDOWS_DEPS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${KOL_MINGW_TRIPLE})
if(KOL_WINDOWS_DEPS_PREFIX)
    list(PREPEND CMAKE_FIND_ROOT_PATH "${KOL_WINDOWS_DEPS_PREFIX}")
    # pkg-config then sees only the cross-built libraries, never the build machine's.
    set(ENV{PKG_CONFIG_LIBDIR} "${KOL_WINDOWS_DEPS_PREFIX}/lib/pkgconfig:/usr/${KOL_MINGW_TRIPLE}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
