# SPDX-License-Identifier: BSD-3-Clause
# The Debian packages, cpack -G DEB in the build directory: gpsdo-cli (the
# command line, its services and the udev rule, for headless hosts) and
# gpsdo-config (the window and its desktop files) on top of it, and their
# debug symbols (-dbgsym .ddeb).
set(GPSDO_PACKAGE_MAINTAINER "The gpsdo-config developers <gpsdo-config@example.org>" CACHE STRING
    "Maintainer of the Debian package, name and address")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli window)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${GPSDO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/staging_modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/fix_ddeb_md5sums.cmake
                             ${CMAKE_CURRENT_SOURCE_DIR}/deb_member_modes.cmake)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME gpsdo-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "read, set and monitor USB GNSS-disciplined clock sources
gpsdo-cli lists the attached USB GNSS-disciplined clock sources, shows their
identity, settings and live state, sets both output frequencies from 0.9 Hz
to 1.6 GHz, the output modes, the satellite systems and the dynamic model of
the receiver, and saves and loads settings files. It needs no display.
.
Its services, installed but not enabled, serve Prometheus metrics
(gpsdo-exporter) and the receiver's UBX stream for gpsd (gpsdo-ubx). A udev
rule opens the devices to the logged-in user and to the plugdev group.")
# The services' options: kept across upgrades. The maintainer scripts:
# daemon-reload, restart on upgrade, stop on removal, links gone on purge,
# and the udev rule applied to clocks already attached.
set(cli_control ${CMAKE_CURRENT_BINARY_DIR}/cli-control)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/linux/conffiles.in ${cli_control}/conffiles @ONLY)
gpsdo_usb_id_hex(GPSDO_UDEV_VENDOR ${GPSDO_VENDOR_ID})
gpsdo_usb_id_hex(GPSDO_UDEV_DUAL_OUTPUT ${GPSDO_DUAL_OUTPUT_PRODUCT_ID})
gpsdo_usb_id_hex(GPSDO_UDEV_SINGLE_OUTPUT ${GPSDO_SINGLE_OUTPUT_PRODUCT_ID})
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/linux/maintainer/postinst.in ${cli_control}/postinst
               @ONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/linux/maintainer/prerm ${cli_control}/prerm COPYONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/linux/maintainer/postrm ${cli_control}/postrm COPYONLY)
set(CPACK_DEBIAN_CLI_PACKAGE_CONTROL_EXTRA ${cli_control}/conffiles ${cli_control}/postinst
                                           ${cli_control}/prerm ${cli_control}/postrm)
# Modes by Debian's policy (0755 scripts, 0644 the rest), whatever the
# builder's umask gave the copies.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME gpsdo-config)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SHLIBDEPS ON)
# Its Depends on gpsdo-cli: cpack_options.cmake.in.
# The window's font; without it Qt takes another, and the layout may crowd.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS fonts-liberation2)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
    "configure and monitor a USB GNSS-disciplined clock source
A desktop tool for a USB GNSS-disciplined clock source: it sets both
output frequencies from 0.9 Hz to 1.6 GHz, the output modes (1PPS pulse or
NMEA text), the satellite systems and the dynamic model of the receiver, and
shows UTC time, position and the signal strength of the satellites in view.
The command line, gpsdo-cli, comes with it.")
