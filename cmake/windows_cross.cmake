# SPDX-License-Identifier: BSD-3-Clause
# A Windows build made on Linux: its programs (test discovery, ctest) run
# under wine through wine-run in the build folder.
find_program(GPSDO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(GPSDO_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine
             NO_CMAKE_FIND_ROOT_PATH)
if(NOT GPSDO_WINE OR NOT GPSDO_WINESERVER)
  message(STATUS "wine not found: the Windows programs are built but not run")
  return()
endif()

# The DLLs of the prefix and the compiler's own.
include(${CMAKE_CURRENT_LIST_DIR}/mingw_runtime.cmake)
set(GPSDO_WINDOWS_DLL_DIRS ${GPSDO_WINDOWS_PREFIX}/bin ${GPSDO_MINGW_RUNTIME_DIRS})
list(TRANSFORM GPSDO_WINDOWS_DLL_DIRS PREPEND "Z:" OUTPUT_VARIABLE GPSDO_WINE_DLL_PATH)

# The offscreen platform on Windows reads fonts from one folder only.
set(GPSDO_WINE_FONT_DIR_UNIX ${CMAKE_BINARY_DIR}/fonts)
file(GLOB fonts /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/truetype/liberation*/*.ttf)
file(MAKE_DIRECTORY ${GPSDO_WINE_FONT_DIR_UNIX})
foreach(font ${fonts})
  get_filename_component(name ${font} NAME)
  file(CREATE_LINK ${font} ${GPSDO_WINE_FONT_DIR_UNIX}/${name} COPY_ON_ERROR SYMBOLIC)
endforeach()
set(GPSDO_WINE_FONT_DIR "Z:${GPSDO_WINE_FONT_DIR_UNIX}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
