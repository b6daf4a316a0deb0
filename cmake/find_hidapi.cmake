# SPDX-License-Identifier: BSD-3-Clause
# hidapi 0.8 or later (every call the programs make is there since 0.7; 0.8
# brought the pkg-config name of the Linux build on hidraw) as the target
# PkgConfig::HIDAPI: through pkg-config, or else from its header and library
# under HIDAPI_ROOT, as hidapi's Windows release zip holds them.
# GPSDO_HIDAPI_DLL_DIRS says where its DLL lies, for the zip.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw>=0.8)
  return()
endif()

find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(HIDAPI IMPORTED_TARGET hidapi>=0.8)
endif()
if(HIDAPI_FOUND)
  set(GPSDO_HIDAPI_DLL_DIRS ${HIDAPI_PREFIX}/bin)
  return()
endif()

set(HIDAPI_ROOT "$ENV{HIDAPI_ROOT}" CACHE PATH "Folder of hidapi's header and library")
find_path(GPSDO_HIDAPI_INCLUDE_DIR hidapi.h HINTS ${HIDAPI_ROOT}
          PATH_SUFFIXES include include/hidapi hidapi REQUIRED)
find_library(GPSDO_HIDAPI_LIBRARY NAMES hidapi HINTS ${HIDAPI_ROOT} PATH_SUFFIXES x64 lib REQUIRED)
add_library(PkgConfig::HIDAPI INTERFACE IMPORTED)
target_include_directories(PkgConfig::HIDAPI INTERFACE ${GPSDO_HIDAPI_INCLUDE_DIR})
target_link_libraries(PkgConfig::HIDAPI INTERFACE ${GPSDO_HIDAPI_LIBRARY})
get_filename_component(GPSDO_HIDAPI_DLL_DIRS ${GPSDO_HIDAPI_LIBRARY} DIRECTORY)
