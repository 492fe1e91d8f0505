# Lays out the resource root beside the binary (build/res): the committed files of res/ are
# copied, every SVG under art/ is rasterised to a PNG at the same relative path, and the fonts
# are copied from Debian's fonts-dejavu-core (the text) and fonts-comfortaa (card numbers and
# titles).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(KA_RES_OUT ${CMAKE_BINARY_DIR}/res)
set(KA_RES_OUTPUTS)

file(GLOB_RECURSE KA_RES_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/res ${CMAKE_SOURCE_DIR}/res/*)
foreach(rel ${KA_RES_FILES})
    set(out ${KA_RES_OUT}/${rel})
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/res/${rel} ${out}
        DEPENDS ${CMAKE_SOURCE_DIR}/res/${rel} VERBATIM)
    list(APPEND KA_RES_OUTPUTS ${out})
endforeach()

# art/foo/bar.svg -> build/res/foo/bar.png at the SVG's own size.
file(GLOB_RECURSE KA_ART_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/art ${CMAKE_SOURCE_DIR}/art/*.svg)
# The browser build sends them over the network: there each is recompressed losslessly.
if(EMSCRIPTEN)
    find_program(KA_OPTIPNG optipng REQUIRED)
endif()
foreach(rel ${KA_ART_FILES})
    string(REGEX REPLACE "\\.svg$" ".png" relpng ${rel})
    set(out ${KA_RES_OUT}/${relpng})
    get_filename_component(outdir ${out} DIRECTORY)
    set(squeeze)
    if(EMSCRIPTEN)
        set(squeeze COMMAND ${KA_OPTIPNG} -quiet -o2 ${out})
    endif()
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
        COMMAND ${RSVG_CONVERT} -f png -o ${out} ${CMAKE_SOURCE_DIR}/art/${rel}
        ${squeeze}
        DEPENDS ${CMAKE_SOURCE_DIR}/art/${rel} VERBATIM)
    list(APPEND KA_RES_OUTPUTS ${out})
endforeach()

# Fonts that a Debian package ships: copied into the build tree, linked by the install rules.
set(KA_SYSTEM_FONTS
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
set(KA_SYSTEM_FONT_PACKAGES fonts-dejavu-core fonts-comfortaa)
# The browser build sends them over the network: there they are cut down to the characters the
# game's texts use (scripts/web-fonts, with Debian's python3-fonttools).
if(EMSCRIPTEN)
    file(GLOB KA_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/*.xml ${CMAKE_SOURCE_DIR}/Classes/*.cpp
        ${CMAKE_SOURCE_DIR}/Classes/*/*.cpp ${CMAKE_SOURCE_DIR}/Classes/*.h ${CMAKE_SOURCE_DIR}/Classes/*/*.h)
endif()
foreach(font ${KA_SYSTEM_FONTS})
    get_filename_component(name ${font} NAME)
    set(out ${KA_RES_OUT}/fonts/${name})
    if(EMSCRIPTEN)
        add_custom_command(OUTPUT ${out}
            COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/web-fonts ${CMAKE_SOURCE_DIR} ${font} ${out}
            DEPENDS ${font} ${CMAKE_SOURCE_DIR}/scripts/web-fonts ${KA_TEXT_SOURCES} VERBATIM)
    else()
        add_custom_command(OUTPUT ${out}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font} ${out}
            DEPENDS ${font} VERBATIM)
    endif()
    list(APPEND KA_RES_OUTPUTS ${out})
endforeach()

add_custom_target(ka_resources ALL DEPENDS ${KA_RES_OUTPUTS})
