# SPDX-License-Identifier: BSD-3-Clause
# After cpack: it writes each .deb's members (debian-binary, control and data
# archives) with the modes its temporary files got from the builder's umask.
# Written again with ar's deterministic headers (mode 0644, owner 0, time 0),
# as fix_ddeb_md5sums.cmake writes the .ddeb files.
find_program(GPSDO_AR ar REQUIRED)

foreach(file ${CPACK_PACKAGE_FILES})
  if(NOT file MATCHES "\\.deb$")
    continue()
  endif()
  get_filename_component(name ${file} NAME)
  set(work ${CPACK_TOPLEVEL_DIRECTORY}/deb-members/${name})
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  execute_process(COMMAND ${GPSDO_AR} t ${file} OUTPUT_VARIABLE members COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" members "${members}")
  list(REMOVE_ITEM members "")
  execute_process(COMMAND ${GPSDO_AR} x ${file} WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${file})
  execute_process(COMMAND ${GPSDO_AR} rcD ${file} ${members} WORKING_DIRECTORY ${work}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
