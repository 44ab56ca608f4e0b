# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT

# Removes the files an install put in place, as listed in the manifest it
# left, under the same DESTDIR, then the folders that only Zonari uses and the
# folders that install created (listed in FOLDERS), each once it is empty;
# shared folders that were there before, such as share/icons, stay.
# Usage: cmake -DMANIFEST=<build>/installed-files.txt [-DFOLDERS=<build>/installed-folders.txt]
#              [-DDESTDIR=...] -P cmake/uninstall.cmake
if(NOT DEFINED MANIFEST OR NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "uninstall: no list of installed files at '${MANIFEST}' "
                        "(it is written by make install)")
endif()

file(STRINGS "${MANIFEST}" listed)
set(own_folders)
foreach(file IN LISTS listed)
    set(file "${DESTDIR}${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
        message(STATUS "Removing ${file}")
        file(REMOVE "${file}")
    endif()
    # The folders under share/zonari and share/doc/zonari are Zonari's own.
    if(file MATCHES "^(.*/(share|doc)/zonari)/")
        set(root "${CMAKE_MATCH_1}")
        get_filename_component(folder "${file}" DIRECTORY)
        string(FIND "${folder}" "${root}" at)
        while(at EQUAL 0)
            list(APPEND own_folders "${folder}")
            get_filename_component(folder "${folder}" DIRECTORY)
            string(FIND "${folder}" "${root}" at)
        endwhile()
    endif()
endforeach()

if(DEFINED FOLDERS AND EXISTS "${FOLDERS}")
    file(STRINGS "${FOLDERS}" created)
    foreach(folder IN LISTS created)
        list(APPEND own_folders "${DESTDIR}${folder}")
    endforeach()
endif()

# Deepest first, so that a folder is empty by the time it comes up; rmdir
# leaves any folder that still holds something.
list(REMOVE_DUPLICATES own_folders)
list(SORT own_folders ORDER DESCENDING)
foreach(folder IN LISTS own_folders)
    execute_process(COMMAND rmdir --ignore-fail-on-non-empty "${folder}")
endforeach()
file(REMOVE "${MANIFEST}")
if(DEFINED FOLDERS)
    file(REMOVE "${FOLDERS}")
endif()
