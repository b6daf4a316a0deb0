# SPDX-License-Identifier: BSD-3-Clause
# Windows programs in the UTF-8 code page (Windows 10 1903 and later): the
# narrow calls (CreateFileA, fopen, std::ifstream, FormatMessageA, main's
# argv) then take and give the program's own UTF-8 text, so that a file under
# C:\Users\José opens whatever the user's ANSI code page is.
set(GPSDO_UTF8_MANIFEST ${PROJECT_SOURCE_DIR}/resources/utf8_code_page.manifest)
set(GPSDO_UTF8_RC ${CMAKE_BINARY_DIR}/generated/utf8_code_page.rc)
if(WIN32)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/utf8_code_page.rc.in ${GPSDO_UTF8_RC} @ONLY)
endif()

# Gives a Windows program the manifest; nothing elsewhere.
function(gpsdo_utf8_code_page target)
  if(WIN32)
    target_sources(${target} PRIVATE ${GPSDO_UTF8_RC})
    # windres knows nothing of the manifest it embeds.
    set_source_files_properties(${GPSDO_UTF8_RC} PROPERTIES OBJECT_DEPENDS ${GPSDO_UTF8_MANIFEST})
  endif()
endfunction()
