# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in a build configured with CMAKE_INSTALL_PREFIX=/usr
# (scripts/package does both). Its files are the install rules of the whole project; this adds
# the documents Debian requires and the control fields.
include(GNUInstallDirs)

set(CHIPBENCH_MAINTAINER
    "Seed 14c1da0a maintainers <maintainers@users.noreply.c-seed-14c1da0a.example>"
    CACHE STRING "The package's Maintainer field")

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${doc_dir})
# Debian's changelog format wants the date as RFC 5322 says.
execute_process(COMMAND date -u -R -d ${CHIPBENCH_RELEASE_DATE}
                OUTPUT_VARIABLE CHIPBENCH_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/deb/changelog @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/deb/changelog.gz
  COMMAND ${GZIP} -9n -c ${CMAKE_BINARY_DIR}/deb/changelog > ${CMAKE_BINARY_DIR}/deb/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/deb/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/deb/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/deb/changelog.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip.cmake)
set(CPACK_CHIPBENCH_STRIP ${CMAKE_STRIP})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programmer software for serial EEPROM and SPI flash chips")
set(CPACK_PACKAGE_DESCRIPTION
    "chipbench reads, programs, verifies, blank-checks and erases 24Cxx, 25xxx,
95xxx and 93Cxx EEPROMs and SPI NOR flash chips with the Morva-7259 USB
programmer.
.
The package holds the desktop program chipbench, chipbench-cli, which runs the
same chip commands from scripts and production lines, and fwloader, which
rewrites the programmer's firmware. Its udev rule gives the user at the seat,
and the members of the group plugdev, access to the programmer.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CHIPBENCH_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CHIPBENCH_HOMEPAGE}")
# dpkg-shlibdeps names the libraries the binaries link, with the versions they need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the SVG icon engine the toolbar needs as a plugin, which dpkg-shlibdeps cannot see;
# its own dialogs speak the user's language only with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6svg6)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/postinst
                                       ${CMAKE_CURRENT_LIST_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
