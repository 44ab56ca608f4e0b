# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT

# The Debian package, built by `make package` from a tree configured with the
# prefix /usr, so that the data folder compiled into the program is the one the
# package installs.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zonari)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zonari developers")
set(CPACK_PACKAGE_CONTACT "Zonari developers <zonari@zonari.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small world clock showing the time in two cities")
set(CPACK_PACKAGE_DESCRIPTION
"Zonari's window shows the time in two cities at once, one per row: the
city's name, its hour and its minutes. Each row's city is picked from a
built-in catalogue of 175 cities in six regions, and Zonari is told once
which of nine time zones the computer's clock runs in.

Every city has a fixed whole-hour offset, so both rows share the computer's
minutes; there are no daylight-saving rules. Started with the argument
/AUTOSTART, Zonari starts minimized and its taskbar entry shows the two
cities' times in turn. Its settings are a seven-line text file, ZONARI.INI,
in the folder it is started from.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Liberation Sans stands in for the face the windows were drawn for; xdg-open
# opens the help page in the browser; Qt's Wayland platform serves a Wayland
# session that has no X display.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, xdg-utils, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
