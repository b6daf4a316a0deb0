# A Windows build made on Linux: its programs (test discovery, ctest) run
# under wine through wine-run in the build folder.
find_program(GPSDO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(GPSDO_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine
             NO_CMAKE_FIND_ROOT_PATH)
if(NOT GPSDO_WINE OR NOT GPSDO_WINESERVER)
  message(STATUS "wine not found: the Windows programs are built but not run")
  return()
endif()

# The compiler's own DLLs (libstdc++, libgcc, winpthread) and those of the prefix.
set(GPSDO_WINDOWS_DLL_DIRS ${GPSDO_WINDOWS_PREFIX}/bin)
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(folder ${found} DIRECTORY)
  list(APPEND GPSDO_WINDOWS_DLL_DIRS ${folder})
endforeach()
list(REMOVE_DUPLICATES GPSDO_WINDOWS_DLL_DIRS)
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
