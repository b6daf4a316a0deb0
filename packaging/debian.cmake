# SPDX-License-Identifier: BSD-3-Clause
# The Debian package: cpack -G DEB in the build directory.
set(GPSDO_PACKAGE_MAINTAINER "The gpsdo-config developers <gpsdo-config@example.org>" CACHE STRING
    "Maintainer of the Debian package, name and address")

set(CPACK_PACKAGE_DESCRIPTION
    "A desktop tool for a USB GNSS-disciplined clock source: it sets both
output frequencies from 0.9 Hz to 1.6 GHz, the output modes (1PPS pulse or
NMEA text), the satellite systems and the dynamic model of the receiver, and
shows UTC time, position and the signal strength of the satellites in view.
gpsdo-cli does the same from the command line, for headless computers.
A udev rule lets the logged-in user open the devices without root.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${GPSDO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries: the window's font, and Qt's display plugins, which
# Qt's libraries only recommend.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-qpa-plugins")
