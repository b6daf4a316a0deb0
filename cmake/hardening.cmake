# SPDX-License-Identifier: BSD-3-Clause
# The binaries parse USB and network input: on Linux they get Debian's
# hardening (stack protector and stack clash protection, fortified functions,
# read-only relocations bound at start) unless a sanitizer build stands in for
# it. No -fcf-protection: Debian 12's C start files (Scrt1.o, crti.o) carry no
# CET marking, so the linked program would have none whatever we compile.
# CMake reads CXXFLAGS and LDFLAGS but not CPPFLAGS, so CPPFLAGS is taken in here.
option(GPSDO_HARDEN "Stack protector, fortified functions and immediate binding (Linux)" ON)
option(GPSDO_REPRODUCIBLE
       "Map the source and build folders out of the binaries, so that builds elsewhere match" OFF)
set(GPSDO_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING
    "Preprocessor flags, from CPPFLAGS at the first configure (CMake itself ignores CPPFLAGS)")

separate_arguments(gpsdo_cppflags UNIX_COMMAND "${GPSDO_CPPFLAGS}")
add_compile_options(${gpsdo_cppflags})

if(GPSDO_HARDEN AND NOT GPSDO_SANITIZE AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_compile_options(-fstack-protector-strong -fstack-clash-protection)
  # glibc's fortified functions need the optimiser; CPPFLAGS may choose a level.
  if(NOT GPSDO_CPPFLAGS MATCHES "_FORTIFY_SOURCE")
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

if(GPSDO_REPRODUCIBLE)
  # The later map wins where both match, so a build folder inside the sources
  # gets its own name.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/usr/src/gpsdo-config
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}=/usr/src/gpsdo-config/build)
endif()
