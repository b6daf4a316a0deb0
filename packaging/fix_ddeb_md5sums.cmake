# SPDX-License-Identifier: BSD-3-Clause
# After cpack: CMake 3.25 writes the -dbgsym packages' md5sums with the
# absolute paths of its staging folder, which dpkg --verify cannot check and
# which differ from one build folder to the next. Each .ddeb gets its control
# archive again with the paths relative to the root, as in any other package,
# and, as Debian's dh_strip makes it, its documentation folder as a link to
# that of the package it has the symbols of (copyright and changelog).
find_program(GPSDO_AR ar REQUIRED)
find_program(GPSDO_TAR tar REQUIRED)
find_program(GPSDO_GZIP gzip REQUIRED)

# The data archive again with usr/share/doc/PKG-dbgsym -> PKG, the modes
# Debian's (0755 folders, 0644 files) whatever the builder's umask.
function(gpsdo_ddeb_doc_link work name)
  string(REGEX REPLACE "-dbgsym_.*" "" package ${name})
  file(MAKE_DIRECTORY ${work}/data/usr/share/doc)
  execute_process(COMMAND ${GPSDO_TAR} -xzf ../data.tar.gz WORKING_DIRECTORY ${work}/data
                  COMMAND_ERROR_IS_FATAL ANY)
  file(CREATE_LINK ${package} ${work}/data/usr/share/doc/${package}-dbgsym SYMBOLIC)
  # Debug information is read, not run.
  file(GLOB_RECURSE symbols ${work}/data/usr/lib/debug/*.debug)
  file(CHMOD ${symbols} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(REMOVE ${work}/data.tar.gz)
  execute_process(
    COMMAND ${GPSDO_TAR} --format=gnu --sort=name --mtime=@$ENV{SOURCE_DATE_EPOCH} --owner=0
            --group=0 --numeric-owner --mode=u+w,go-w,a+rX -cf ../data.tar .
    WORKING_DIRECTORY ${work}/data
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${GPSDO_GZIP} -9n data.tar WORKING_DIRECTORY ${work}
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()

function(gpsdo_fix_ddeb ddeb)
  get_filename_component(name ${ddeb} NAME)
  set(work ${CPACK_TOPLEVEL_DIRECTORY}/ddeb-md5sums/${name})
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work}/control)
  execute_process(COMMAND ${GPSDO_AR} x ${ddeb} WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${GPSDO_TAR} -xzf ../control.tar.gz WORKING_DIRECTORY ${work}/control
                  COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${work}/control/md5sums sums)
  string(REGEX REPLACE "([0-9a-f]+  )/[^\n]*/_CPack_Packages/[^\n]*-dbgsym/" "\\1" sums "${sums}")
  file(WRITE ${work}/control/md5sums "${sums}")
  file(REMOVE ${work}/control.tar.gz)
  gpsdo_ddeb_doc_link(${work} ${name})
  execute_process(
    COMMAND ${GPSDO_TAR} --format=gnu --sort=name --mtime=@$ENV{SOURCE_DATE_EPOCH} --owner=0
            --group=0 --numeric-owner --mode=u=rw,go=r -cf ../control.tar ./control ./md5sums
    WORKING_DIRECTORY ${work}/control
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${GPSDO_GZIP} -9n control.tar WORKING_DIRECTORY ${work}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${ddeb})
  # D: no times or owners in the ar headers; dpkg wants this member order.
  execute_process(COMMAND ${GPSDO_AR} rcD ${ddeb} debian-binary control.tar.gz data.tar.gz
                  WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

message(STATUS "files: ${CPACK_PACKAGE_FILES}")
foreach(file ${CPACK_PACKAGE_FILES})
  if(file MATCHES "\\.ddeb$")
    gpsdo_fix_ddeb(${file})
  endif()
endforeach()
