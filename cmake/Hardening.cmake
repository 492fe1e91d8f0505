# Release builds (scripts/play's, the Debian package's) get the hardening Debian gives its own
# packages: fortified libc calls, stack protector, format checks, and a read-only relocation
# table bound at load (relro, -z now). The flags are dpkg-buildflags' for hardening=+all, less
# its -g and -O2, so our own optimisation stays. Source paths are mapped to "." in every
# Release build, so two build folders of one checkout make the same binary.
if(EMSCRIPTEN OR NOT CMAKE_BUILD_TYPE STREQUAL Release)
    return()
endif()
find_program(KA_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT KA_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags is missing (dpkg-dev, part of build-essential: scripts/install-deps play)")
endif()
set(KA_HARDENING_COMPILE)
set(KA_HARDENING_LINK)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
        ${KA_DPKG_BUILDFLAGS} --get ${kind} OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-g|^-O|^-ffile-prefix-map=")
    if(kind STREQUAL LDFLAGS)
        list(APPEND KA_HARDENING_LINK ${flags})
    else()
        list(APPEND KA_HARDENING_COMPILE ${flags})
    endif()
endforeach()
list(REMOVE_DUPLICATES KA_HARDENING_COMPILE)
message(STATUS "Release hardening: ${KA_HARDENING_COMPILE} ${KA_HARDENING_LINK}")
add_compile_options(${KA_HARDENING_COMPILE} -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
add_link_options(${KA_HARDENING_LINK})
