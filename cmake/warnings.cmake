# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT

# The warnings every target of Zonari's own is built with, through one
# interface target; ZONARI_WERROR (on in CI) makes each of them an error.
option(ZONARI_WERROR "Treat compiler warnings as errors" OFF)

set(ZONARI_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast -Wcast-qual
    -Wformat=2 -Wimplicit-fallthrough -Wundef
    # Records with default member values are filled in part on purpose
    # (a time text with the locale's clock left unknown).
    -Wno-missing-field-initializers
    # clang's -Wconversion also counts every int used as an index; g++'s
    # does not, and the two are meant to agree.
    -Wno-sign-conversion)
if(ZONARI_WERROR)
    list(APPEND ZONARI_WARNING_FLAGS -Werror)
endif()
add_library(zonariwarnings INTERFACE)
target_compile_options(zonariwarnings INTERFACE ${ZONARI_WARNING_FLAGS})

# The tests' warnings. Qt 6.8's QTRY_ macros (Debian 13) narrow a
# std::chrono count to int inside the macro, which -Wconversion reports at
# every use; Qt 6.4's do not, so only there do the tests keep it.
add_library(zonaritestwarnings INTERFACE)
target_compile_options(zonaritestwarnings INTERFACE ${ZONARI_WARNING_FLAGS}
    $<$<VERSION_GREATER_EQUAL:${Qt6_VERSION},6.8>:-Wno-conversion>)
