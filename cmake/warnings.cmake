# The warnings every target of Zonari's own is built with, through one
# interface target; ZONARI_WERROR (on in CI) makes each of them an error.
option(ZONARI_WERROR "Treat compiler warnings as errors" OFF)

add_library(zonariwarnings INTERFACE)
target_compile_options(zonariwarnings INTERFACE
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
    target_compile_options(zonariwarnings INTERFACE -Werror)
endif()
