# SPDX-License-Identifier: BSD-3-Clause
# The Windows zip (cpack -G ZIP): the program beside exactly the DLLs it
# imports, directly or through other DLLs, and the Qt plugins it loads at run
# time (which no import names): the Windows platform and the Windows style.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
set(GPSDO_WINDOWS_PLUGINS platforms Qt6::QWindowsIntegrationPlugin
                          styles Qt6::QWindowsVistaStylePlugin)

set(plugin_files)
while(GPSDO_WINDOWS_PLUGINS)
  list(POP_FRONT GPSDO_WINDOWS_PLUGINS folder plugin)
  install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${CMAKE_INSTALL_BINDIR}/${folder})
  list(APPEND plugin_files $<TARGET_FILE:${plugin}>)
endwhile()

# Where the imported DLLs lie: beside Qt's and hidapi's, and mingw's runtime.
include(${PROJECT_SOURCE_DIR}/cmake/mingw_runtime.cmake)
set(dll_dirs $<TARGET_FILE_DIR:Qt6::Core> ${GPSDO_HIDAPI_DLL_DIRS} ${GPSDO_MINGW_RUNTIME_DIRS})
find_program(GPSDO_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump objdump REQUIRED)

# Each path quoted on its own in the install script.
foreach(list_name plugin_files dll_dirs)
  list(TRANSFORM ${list_name} PREPEND "\"")
  list(TRANSFORM ${list_name} APPEND "\"")
  list(JOIN ${list_name} " " ${list_name})
endforeach()

install(CODE "
  include(\"${PROJECT_SOURCE_DIR}/cmake/windows_imports.cmake\")
  gpsdo_install_imported_dlls(OBJDUMP \"${GPSDO_OBJDUMP}\"
    FILES \"$<TARGET_FILE:gpsdo-config>\" ${plugin_files}
    DIRECTORIES ${dll_dirs}
    DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
")

# The licences of what lies beside the program, from the Debian packages whose
# sources the cross build compiled (a build on Windows brings its own).
set(GPSDO_WINDOWS_LICENCES libqt6core6 Qt libhidapi-dev hidapi
                           gcc-mingw-w64-base gcc-runtime mingw-w64-common mingw-w64-runtime)
while(GPSDO_WINDOWS_LICENCES)
  list(POP_FRONT GPSDO_WINDOWS_LICENCES package name)
  if(EXISTS /usr/share/doc/${package}/copyright)
    install(FILES /usr/share/doc/${package}/copyright DESTINATION ${GPSDO_DOC_DIR}/licences
            RENAME ${name}.txt)
  endif()
endwhile()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME gpsdo-config-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
