# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT

# Instrumented trees, each in a build directory of its own (see the Makefile):
#  ZONARI_SANITIZE: everything (program and tests) with AddressSanitizer and
#    UndefinedBehaviorSanitizer, stopping at the first report;
#  ZONARI_FUZZ: clang only; zonaricore with libFuzzer's coverage and the same
#    sanitizers, and the fuzz targets of tests/fuzz.
# Included before any target is defined, so that every target gets the flags.
option(ZONARI_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ZONARI_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

set(ZONARI_SANITIZER_FLAGS
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

if(ZONARI_SANITIZE)
    add_compile_options(${ZONARI_SANITIZER_FLAGS})
    add_link_options(${ZONARI_SANITIZER_FLAGS})
endif()

if(ZONARI_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "ZONARI_FUZZ needs clang (libFuzzer): configure with "
                            "-DCMAKE_CXX_COMPILER=clang++")
    endif()
    # fuzzer-no-link instruments for coverage; only the fuzz targets link
    # libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link ${ZONARI_SANITIZER_FLAGS})
    add_link_options(${ZONARI_SANITIZER_FLAGS})
endif()
