# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT

# Installing Zonari as a desktop program: the binary, its menu and autostart
# entries, the icon at the theme's sizes, the help page, the AppStream data and
# the manual page, all under the GNUInstallDirs layout of the chosen prefix.
# The program looks for its help page in ../share/zonari beside its own
# folder and in ZONARI_DATA_DIR, which is ${CMAKE_INSTALL_FULL_DATADIR}/zonari,
# so everything it reads goes there.

# The folders an install creates take the installer's umask (CMake creates
# them with mkdir), so `make install` installs under umask 022 and the Debian
# package has debhelper set every mode.

# The Debian package installs the copyright file and the changelog itself.
option(ZONARI_INSTALL_DOCS "Install the copyright file into the doc folder" ON)

set(ZONARI_APP_ID org.zonari.Zonari)
set(ZONARI_PKGDATADIR ${CMAKE_INSTALL_DATADIR}/zonari)
set(_zonari_res ${PROJECT_SOURCE_DIR}/resources)
set(_zonari_gen ${PROJECT_BINARY_DIR}/generated)

# The icon is drawn by the program's own code, so the theme's PNG files are
# written at build time by a small tool (tools/) rather than kept as copies
# that could drift from what the windows show.
set(ZONARI_ICON_SIZES 16 22 24 32 48 64 128 256)

set(_zonari_icons)
foreach(size IN LISTS ZONARI_ICON_SIZES)
    list(APPEND _zonari_icons ${_zonari_gen}/icons/zonari-${size}.png)
endforeach()
add_custom_command(
    OUTPUT ${_zonari_icons}
    COMMAND zonari-icon ${_zonari_gen}/icons ${ZONARI_ICON_SIZES}
    DEPENDS zonari-icon
    COMMENT "Drawing the icon at the theme's sizes"
    VERBATIM)

# The manual page names the installed paths, so it is filled in for this
# prefix, with the version and release day of the VERSION file; it is
# compressed without a time stamp, as Debian wants it. The AppStream data
# names the same release.
configure_file(${_zonari_res}/zonari.1.in ${_zonari_gen}/zonari.1 @ONLY)
add_custom_command(
    OUTPUT ${_zonari_gen}/zonari.1.gz
    COMMAND gzip -9nkf ${_zonari_gen}/zonari.1
    DEPENDS ${_zonari_gen}/zonari.1
    VERBATIM)
configure_file(${_zonari_res}/${ZONARI_APP_ID}.metainfo.xml.in
               ${_zonari_gen}/${ZONARI_APP_ID}.metainfo.xml @ONLY)

add_custom_target(zonari-data ALL DEPENDS ${_zonari_icons} ${_zonari_gen}/zonari.1.gz)

# The program links only the system's Qt, so the installed binary carries no
# search path of its own (Debian refuses one).
set_target_properties(zonari PROPERTIES INSTALL_RPATH "")
install(TARGETS zonari RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_zonari_res}/${ZONARI_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_zonari_gen}/${ZONARI_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS ZONARI_ICON_SIZES)
    install(FILES ${_zonari_gen}/icons/zonari-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME zonari.png)
endforeach()
install(DIRECTORY ${_zonari_res}/help/ DESTINATION ${ZONARI_PKGDATADIR}/help)
install(FILES ${_zonari_res}/zonari-autostart.desktop DESTINATION ${ZONARI_PKGDATADIR})
install(FILES ${_zonari_gen}/zonari.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(ZONARI_INSTALL_DOCS)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
endif()
