# SPDX-License-Identifier: BSD-3-Clause
# gpsdo_add_man_page(TARGET DESCRIPTION [INCLUDE FILE] [HELP_OPTION OPTION]):
# the manual page of a program, made by help2man from its --help (or OPTION)
# and --version at build time and installed in section 1. DESCRIPTION is the
# one line of the page's NAME section; FILE, in help2man's include format,
# adds sections of its own.
find_program(GPSDO_HELP2MAN help2man)
find_program(GPSDO_GZIP gzip)

function(gpsdo_add_man_page target description)
  cmake_parse_arguments(PAGE "" "INCLUDE;HELP_OPTION" "" ${ARGN})
  if(NOT GPSDO_HELP2MAN OR NOT GPSDO_GZIP OR CMAKE_CROSSCOMPILING)
    message(STATUS "No manual page for ${target}: needs help2man and gzip, and a native build")
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.1)
  set(include_option)
  if(PAGE_INCLUDE)
    get_filename_component(PAGE_INCLUDE ${PAGE_INCLUDE} ABSOLUTE)
    set(include_option --include=${PAGE_INCLUDE})
  endif()
  set(help_option)
  if(PAGE_HELP_OPTION)
    set(help_option --help-option=${PAGE_HELP_OPTION})
  endif()
  # The sanitizers' exit-time report would be no part of the page; the page's
  # date is the release's, for builds that match. help2man runs the program
  # through the shell, unquoted: named from its own folder, a build folder
  # whose path has spaces works too.
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            SOURCE_DATE_EPOCH=${GPSDO_SOURCE_DATE_EPOCH} ${GPSDO_HELP2MAN} --no-info --name=${description} ${include_option} ${help_option}
            --output=${page} ./$<TARGET_FILE_NAME:${target}>
    COMMAND ${GPSDO_GZIP} -9nf ${page}
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    DEPENDS ${target} ${PAGE_INCLUDE}
    COMMENT "Manual page of ${target}"
    VERBATIM)
  add_custom_target(${target}-man-page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
