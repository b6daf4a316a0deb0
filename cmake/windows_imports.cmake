# SPDX-License-Identifier: BSD-3-Clause
# At install time: copies into DESTINATION the DLLs that the given programs
# and plugins import, and those that these import in turn, found by name in
# the given folders whatever the case of the name. What none of the folders
# holds is Windows' own (kernel32, user32, api-ms-win-*). Reads the imports
# with objdump -p, so it works alike on Windows and on Linux.
cmake_policy(VERSION 3.22)  # IN_LIST, also in the install script

function(gpsdo_install_imported_dlls)
  cmake_parse_arguments(ARG "" "OBJDUMP;DESTINATION" "FILES;DIRECTORIES" ${ARGN})
  foreach(dir ${ARG_DIRECTORIES})
    file(GLOB dlls "${dir}/*.dll")
    foreach(dll ${dlls})
      get_filename_component(name ${dll} NAME)
      string(TOLOWER ${name} key)
      if(NOT DEFINED "found_${key}")
        set("found_${key}" ${dll})
      endif()
    endforeach()
  endforeach()

  set(queue ${ARG_FILES})
  set(seen)
  while(queue)
    list(POP_FRONT queue file)
    execute_process(COMMAND ${ARG_OBJDUMP} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot read the imports of ${file}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
    foreach(import ${imports})
      string(REGEX REPLACE "^DLL Name: " "" name "${import}")
      string(TOLOWER ${name} key)
      if(key IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${key})
      if(DEFINED "found_${key}")
        file(INSTALL ${found_${key}} DESTINATION ${ARG_DESTINATION})
        list(APPEND queue ${found_${key}})
      elseif(key MATCHES "^(qt6|lib|hidapi)")
        message(FATAL_ERROR "${file} imports ${name}, which none of ${ARG_DIRECTORIES} holds")
      endif()
    endforeach()
  endwhile()
endfunction()
