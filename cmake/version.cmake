# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT

# Reads the version and the release day from the VERSION file, before
# project() so that the project's version is that one.
set(_zonari_version_file ${CMAKE_CURRENT_LIST_DIR}/../VERSION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_zonari_version_file})
file(STRINGS ${_zonari_version_file} _zonari_version_lines REGEX "^(version|date)=")
foreach(line IN LISTS _zonari_version_lines)
    if(line MATCHES "^version=([0-9]+(\\.[0-9]+)*)$")
        set(ZONARI_VERSION_NUMBER ${CMAKE_MATCH_1})
    elseif(line MATCHES "^date=([0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9])$")
        set(ZONARI_RELEASE_DATE ${CMAKE_MATCH_1})
    endif()
endforeach()
if(NOT ZONARI_VERSION_NUMBER OR NOT ZONARI_RELEASE_DATE)
    message(FATAL_ERROR "VERSION must hold a line version=N.N and a line date=YYYY-MM-DD")
endif()
