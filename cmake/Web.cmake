# The browser build: configured with emcmake (scripts/web does it all). The libraries come from
# KA_WEB_PREFIX (built by scripts/web-libs from Debian's source packages) under the same target
# names the desktop build takes from pkg-config, so the rest of the tree does not know which
# build it is in. Header-only libraries (nlohmann-json, CLI11) are Debian's own headers.
set(KA_WEB_PREFIX "" CACHE PATH "Install prefix of the WebAssembly libraries (scripts/web-libs)")
if(NOT EXISTS "${KA_WEB_PREFIX}/lib/libSDL2.a")
    message(FATAL_ERROR "KA_WEB_PREFIX (${KA_WEB_PREFIX}) holds no WebAssembly libraries; run scripts/web")
endif()


# Only the header-only libraries' own folders, never /usr/include itself (glibc's headers).
set(KA_WEB_HEADERS ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${KA_WEB_HEADERS})
foreach(dir nlohmann CLI)
    if(NOT EXISTS /usr/include/${dir})
        message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/install-deps)")
    endif()
    file(CREATE_LINK /usr/include/${dir} ${KA_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()

function(ka_web_library name)
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARGV1}"
        INTERFACE_LINK_LIBRARIES "${ARGV2}")
endfunction()
set(lib ${KA_WEB_PREFIX}/lib)
ka_web_library(PkgConfig::SDL2 "${KA_WEB_PREFIX}/include/SDL2"
    "${lib}/libSDL2_ttf.a;${lib}/libfreetype.a;${lib}/libSDL2_image.a;${lib}/libSDL2_mixer.a;${lib}/libSDL2.a;-lGL")
ka_web_library(PkgConfig::SQLITE3 "${KA_WEB_PREFIX}/include" "${lib}/libsqlite3.a")
ka_web_library(PkgConfig::MINIZIP "${KA_WEB_PREFIX}/include" "${lib}/libminizip.a;${lib}/libz.a")
ka_web_library(PkgConfig::ZLIB_PC "${KA_WEB_PREFIX}/include" "${lib}/libz.a")
ka_web_library(PkgConfig::CURL "" "")
ka_web_library(pugixml::pugixml "${KA_WEB_PREFIX}/include" "${lib}/libpugixml.a")
ka_web_library(nlohmann_json::nlohmann_json "${KA_WEB_HEADERS}" "")
ka_web_library(CLI11::CLI11 "${KA_WEB_HEADERS}" "")
ka_web_library(Threads::Threads "" "")
set(JNI_INCLUDE_DIRS "")

# The page is optimised for size: the browser compiles all of its code before the first frame,
# and on a slow phone that compile, not the speed of the code, is what the player waits for.
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")

# C++ exceptions work as on the desktop (the command-line parser reports through them), as
# WebAssembly's own exceptions: without a JavaScript trampoline around every call that may throw,
# the code is about a tenth smaller.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Links `target` as the page: build/www/index.html with index.js, index.wasm and index.data
# (the resource root, mounted at /res).
function(ka_web_page target)
    # What SDL's own JavaScript calls (its audio code); emscripten adds these only for its SDL
    # port. In a file: CMake would double the '$' of the names on the command line.
    file(WRITE ${CMAKE_BINARY_DIR}/web-js-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
    set(www ${CMAKE_BINARY_DIR}/www)
    file(MAKE_DIRECTORY ${www})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${www})
    set(page ${CMAKE_SOURCE_DIR}/web)
    target_link_options(${target} PRIVATE
        "SHELL:--shell-file ${page}/index.html"
        "SHELL:--pre-js ${page}/page.js"
        "SHELL:--preload-file ${CMAKE_BINARY_DIR}/res@/res"
        -lidbfs.js
        -sALLOW_MEMORY_GROWTH=1
        -sINITIAL_MEMORY=67108864
        -sFETCH=1
        -sEXIT_RUNTIME=0
        # SDL's renderer uses no WebGL extension, and enabling all of them at start costs a
        # phone tens of milliseconds before the first frame.
        -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
        -sMINIFY_HTML=0
        "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-js-functions.json"
        "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString']")
    # The preloaded files are packed at link time: relink when one changes.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page}/index.html ${page}/page.js ${KA_RES_OUTPUTS}
        ${page}/sw.js ${page}/manifest.webmanifest ${CMAKE_SOURCE_DIR}/art/app-icon.svg
        ${CMAKE_SOURCE_DIR}/art/app-icon-small.svg
        ${CMAKE_SOURCE_DIR}/scripts/web-finish)
    # Icons, manifest, service worker and the compressed copies (scripts/web-finish).
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/web-finish ${www} ${CMAKE_SOURCE_DIR}
        VERBATIM)
endfunction()
