# SPDX-License-Identifier: BSD-3-Clause
# Before cpack packs the staged files: the folders an install makes on its
# way (usr/, usr/share/doc/PKG/, ...) have the builder's umask in their
# modes, as mkdir gives them, where Debian's are 0755 whatever it was.
file(GLOB_RECURSE folders LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
foreach(folder ${folders})
  if(IS_DIRECTORY ${folder} AND NOT IS_SYMLINK ${folder})
    file(CHMOD ${folder} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                     WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
