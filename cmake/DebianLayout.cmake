# Run by cpack once the package's files are staged: Debian keeps the programs of a package in
# section games in /usr/games, not /usr/bin. The game finds its resources the same way from
# there (/usr/games/../share/ka2048/res).
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
if(NOT programs)
    message(FATAL_ERROR "DebianLayout: nothing staged in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
endif()
file(MAKE_DIRECTORY "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games")
foreach(program ${programs})
    get_filename_component(name "${program}" NAME)
    file(RENAME "${program}" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games/${name}")
endforeach()
file(REMOVE_RECURSE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
# Debian strips what its tools leave in the programs beside the symbols: the compiler's
# version strings (.comment) and the .note section.
foreach(program ${programs})
    get_filename_component(name "${program}" NAME)
    execute_process(COMMAND ${CPACK_KA_STRIP} --remove-section=.comment --remove-section=.note
        "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games/${name}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "DebianLayout: cannot strip ${name}")
    endif()
endforeach()
