# SPDX-License-Identifier: BSD-3-Clause
# GPSDO_MINGW_RUNTIME_DIRS: where mingw's own DLLs lie (libstdc++, libgcc,
# winpthread), which its programs import.
set(GPSDO_MINGW_RUNTIME_DIRS)
if(MINGW)
  foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(folder ${found} DIRECTORY)
    list(APPEND GPSDO_MINGW_RUNTIME_DIRS ${folder})
  endforeach()
  list(REMOVE_DUPLICATES GPSDO_MINGW_RUNTIME_DIRS)
endif()
