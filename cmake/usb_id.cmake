# SPDX-License-Identifier: BSD-3-Clause
# gpsdo_usb_id_hex(OUT VALUE): a USB vendor or product ID, given in any form
# CMake reads as a number (0x7D50, 32080), as four upper-case hexadecimal digits,
# the spelling of kernel device names and USB modaliases.
function(gpsdo_usb_id_hex out value)
  math(EXPR number "${value}")
  if(number LESS 0 OR number GREATER 65535)
    message(FATAL_ERROR "USB ID ${value} does not fit in 16 bits")
  endif()
  math(EXPR hex "${number} + 65536" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex}" 3 4 digits)
  string(TOUPPER "${digits}" digits)
  set(${out} "${digits}" PARENT_SCOPE)
endfunction()
