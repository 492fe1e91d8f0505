# Installs the game like any Linux game (cmake --install build --prefix DIR) and packs the same
# tree as a Debian package (cpack -G DEB in the build directory):
#   bin/ka2048, bin/ka2048-sim                         the game and the simulator
#   share/ka2048/res/                                  what the game reads; fonts linked, not copied
#   share/applications/org.ka2048.Ka2048.desktop       the menu entry (en, pt, es)
#   share/icons/hicolor/{16..512,scalable}/apps/       the icon
#   share/metainfo/org.ka2048.Ka2048.metainfo.xml      AppStream metadata (en, pt, es)
#   share/man/man6/ka2048{,-sim}.6.gz                  the manuals, made from --help at build time
#   share/doc/ka2048/{copyright,changelog.gz}          licences and release history
# The game finds its resources as bin/../share/ka2048/res, so the tree works from any prefix.
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)

set(KA_APP_ID org.ka2048.Ka2048)
set(KA_LINUX_DIR ${CMAKE_SOURCE_DIR}/desktop/linux)
set(KA_DIST_OUT ${CMAKE_BINARY_DIR}/dist)
set(KA_DIST_OUTPUTS)

# The changelog's latest entry is this release: its version must be the project's, and its date
# is the release date of the AppStream metadata.
file(STRINGS ${KA_LINUX_DIR}/changelog KA_CHANGELOG_LINES)
list(GET KA_CHANGELOG_LINES 0 KA_CHANGELOG_HEAD)
if(NOT KA_CHANGELOG_HEAD MATCHES "^ka2048 \\(([^)]+)\\)" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "desktop/linux/changelog starts with \"${KA_CHANGELOG_HEAD}\"; "
        "add an entry for version ${PROJECT_VERSION} at its top")
endif()
set(KA_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(line ${KA_CHANGELOG_LINES})
    if(line MATCHES "^ -- .*  ([A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) .*)$")
        set(KA_CHANGELOG_DATE "${CMAKE_MATCH_1}")
        set(day ${CMAKE_MATCH_2})
        list(FIND KA_MONTHS ${CMAKE_MATCH_3} month)
        if(month EQUAL -1)
            message(FATAL_ERROR "desktop/linux/changelog: no month \"${CMAKE_MATCH_3}\" in \"${line}\"")
        endif()
        math(EXPR month "${month} + 1")
        if(month LESS 10)
            string(PREPEND month 0)
        endif()
        if(day LESS 10)
            string(PREPEND day 0)
        endif()
        set(KA_RELEASE_DATE ${CMAKE_MATCH_4}-${month}-${day})
        break()
    endif()
endforeach()
if(NOT KA_RELEASE_DATE)
    message(FATAL_ERROR "desktop/linux/changelog: the latest entry has no \" -- NAME <MAIL>  DATE\" line")
endif()
# Everything the build stamps with a time (the manual pages, the package's files) takes the
# release's time, so two builds of one commit give the same bytes; SOURCE_DATE_EPOCH in the
# environment overrides it, as reproducible builds expect.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(KA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(COMMAND date -u -d "${KA_CHANGELOG_DATE}" +%s OUTPUT_VARIABLE KA_SOURCE_DATE_EPOCH
        OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT KA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        message(FATAL_ERROR "desktop/linux/changelog: cannot read the date \"${KA_CHANGELOG_DATE}\"")
    endif()
endif()

# The menu entry and the metadata in every language of the game, their texts from res/*.xml.
set(KA_DESKTOP_TEXT_INPUTS ${KA_LINUX_DIR}/${KA_APP_ID}.desktop.in ${KA_LINUX_DIR}/${KA_APP_ID}.metainfo.xml.in
    ${CMAKE_SOURCE_DIR}/cmake/DesktopTexts.cmake ${CMAKE_SOURCE_DIR}/res/en.xml ${CMAKE_SOURCE_DIR}/res/por.xml
    ${CMAKE_SOURCE_DIR}/res/spa.xml)
add_custom_command(OUTPUT ${KA_DIST_OUT}/${KA_APP_ID}.desktop ${KA_DIST_OUT}/${KA_APP_ID}.metainfo.xml
    COMMAND ${CMAKE_COMMAND} -DRES_DIR=${CMAKE_SOURCE_DIR}/res
        -DDESKTOP_IN=${KA_LINUX_DIR}/${KA_APP_ID}.desktop.in -DDESKTOP_OUT=${KA_DIST_OUT}/${KA_APP_ID}.desktop
        -DMETAINFO_IN=${KA_LINUX_DIR}/${KA_APP_ID}.metainfo.xml.in
        -DMETAINFO_OUT=${KA_DIST_OUT}/${KA_APP_ID}.metainfo.xml
        -DPROJECT_VERSION=${PROJECT_VERSION} -DKA_RELEASE_DATE=${KA_RELEASE_DATE}
        -P ${CMAKE_SOURCE_DIR}/cmake/DesktopTexts.cmake
    DEPENDS ${KA_DESKTOP_TEXT_INPUTS}
    COMMENT "Desktop entry and metadata from the language files" VERBATIM)
list(APPEND KA_DIST_OUTPUTS ${KA_DIST_OUT}/${KA_APP_ID}.desktop ${KA_DIST_OUT}/${KA_APP_ID}.metainfo.xml)

# The icon, drawn square, rendered at every size the icon theme lists; up to 48 px from the
# simpler drawing, whose large digits stay legible where the fanned cards blur.
set(KA_ICON_SVG ${CMAKE_SOURCE_DIR}/art/app-icon.svg)
set(KA_ICON_SMALL_SVG ${CMAKE_SOURCE_DIR}/art/app-icon-small.svg)
set(KA_ICON_SIZES 16 24 32 48 64 128 256 512)
foreach(size ${KA_ICON_SIZES})
    set(out ${KA_DIST_OUT}/icons/${size}x${size}/${KA_APP_ID}.png)
    if(size LESS_EQUAL 48)
        set(svg ${KA_ICON_SMALL_SVG})
    else()
        set(svg ${KA_ICON_SVG})
    endif()
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KA_DIST_OUT}/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} -f png -w ${size} -h ${size} -o ${out} ${svg}
        DEPENDS ${svg} VERBATIM)
    list(APPEND KA_DIST_OUTPUTS ${out})
    install(FILES ${out} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${KA_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps RENAME ${KA_APP_ID}.svg)

# The manual page: --help and --version of the binary just built, plus the sections in ka2048.h2m.
set(KA_MAN_PAGE ${KA_DIST_OUT}/ka2048.6)
add_custom_command(OUTPUT ${KA_MAN_PAGE}.gz
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KA_SOURCE_DATE_EPOCH}
        ${HELP2MAN} --no-info --section=6 --locale=C.UTF-8 --include=${KA_LINUX_DIR}/ka2048.h2m
        --output=${KA_MAN_PAGE} $<TARGET_FILE:ka2048>
    COMMAND ${GZIP} -9nf ${KA_MAN_PAGE}
    DEPENDS ka2048 ${KA_LINUX_DIR}/ka2048.h2m
    COMMENT "Manual page from ka2048 --help" VERBATIM)
list(APPEND KA_DIST_OUTPUTS ${KA_MAN_PAGE}.gz)

add_custom_command(OUTPUT ${KA_DIST_OUT}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${KA_LINUX_DIR}/changelog ${KA_DIST_OUT}/changelog
    COMMAND ${GZIP} -9nf ${KA_DIST_OUT}/changelog
    DEPENDS ${KA_LINUX_DIR}/changelog)
list(APPEND KA_DIST_OUTPUTS ${KA_DIST_OUT}/changelog.gz)

# The simulator's page is its --help alone.
if(TARGET ka2048-sim)
    set(KA_SIM_MAN_PAGE ${KA_DIST_OUT}/ka2048-sim.6)
    add_custom_command(OUTPUT ${KA_SIM_MAN_PAGE}.gz
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KA_SOURCE_DATE_EPOCH}
            ${HELP2MAN} --no-info --section=6 --locale=C.UTF-8
            "--name=plays whole games of Ka2048 on the rules alone" --output=${KA_SIM_MAN_PAGE}
            $<TARGET_FILE:ka2048-sim>
        COMMAND ${GZIP} -9nf ${KA_SIM_MAN_PAGE}
        DEPENDS ka2048-sim
        COMMENT "Manual page from ka2048-sim --help" VERBATIM)
    list(APPEND KA_DIST_OUTPUTS ${KA_SIM_MAN_PAGE}.gz)
    install(TARGETS ka2048-sim RUNTIME DESTINATION bin)
    install(FILES ${KA_SIM_MAN_PAGE}.gz DESTINATION share/man/man6)
endif()

add_custom_target(ka_dist ALL DEPENDS ${KA_DIST_OUTPUTS})

install(TARGETS ka2048 RUNTIME DESTINATION bin)
install(FILES ${KA_DIST_OUT}/${KA_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${KA_DIST_OUT}/${KA_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${KA_MAN_PAGE}.gz DESTINATION share/man/man6)
install(FILES ${KA_LINUX_DIR}/copyright ${KA_DIST_OUT}/changelog.gz DESTINATION share/doc/ka2048)

# The resource tree exactly as the build lays it out (no stale files), the fonts aside.
set(KA_FONT_OUTPUTS)
foreach(font ${KA_SYSTEM_FONTS})
    get_filename_component(name ${font} NAME)
    list(APPEND KA_FONT_OUTPUTS ${KA_RES_OUT}/fonts/${name})
endforeach()
foreach(out ${KA_RES_OUTPUTS})
    if(out IN_LIST KA_FONT_OUTPUTS)
        continue()
    endif()
    file(RELATIVE_PATH rel ${KA_RES_OUT} ${out})
    get_filename_component(dir ${rel} DIRECTORY)
    install(FILES ${out} DESTINATION share/ka2048/res/${dir})
endforeach()

# The fonts are links to the font package's files (the Debian package depends on it). Under
# /usr the link is relative, as Debian wants; elsewhere it is absolute, so the prefix may move.
install(CODE "
    set(fonts \"${KA_SYSTEM_FONTS}\")
    set(dir \"\${CMAKE_INSTALL_PREFIX}/share/ka2048/res/fonts\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${dir}\")
    foreach(font \${fonts})
        get_filename_component(name \${font} NAME)
        set(target \${font})
        if(CMAKE_INSTALL_PREFIX MATCHES \"^/usr(/|$)\")
            file(RELATIVE_PATH target \"\${dir}\" \${font})
        endif()
        message(STATUS \"Linking: \$ENV{DESTDIR}\${dir}/\${name} -> \${target}\")
        file(CREATE_LINK \${target} \"\$ENV{DESTDIR}\${dir}/\${name}\" SYMBOLIC)
    endforeach()
")

# The Debian package: cpack -G DEB in the build directory (or cpack -G DEB -B OUT_DIR).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ka2048)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Ka2048 developers")
set(CPACK_PACKAGE_CONTACT "The Ka2048 developers <developers@ka2048.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "card puzzle of solitaire and 2048")
set(CPACK_PACKAGE_DESCRIPTION "Cards 2 to 2048, a wild card and a bomb are dealt one at a time.
Drag the card in your hand onto one of four columns: a card landing on
an equal card merges with it into the next number, and the merge goes
on down the column while the cards keep matching. A 2048 clears its
column; a full board ends the game. Levels unlock the special cards,
and ten card decks are unlocked by tasks.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install rules see the final prefix (/usr) and the staging folder as DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_KA_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebianLayout.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN KA_SYSTEM_FONT_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# cpack stamps the package's files with SOURCE_DATE_EPOCH when it is set: the project config
# sets it to the release's time unless the caller gave one.
set(KA_CPACK_CONFIG ${CMAKE_BINARY_DIR}/KaCPackConfig.cmake)
file(WRITE ${KA_CPACK_CONFIG} "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
    "    set(ENV{SOURCE_DATE_EPOCH} ${KA_SOURCE_DATE_EPOCH})\n"
    "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${KA_CPACK_CONFIG})
include(CPack)
