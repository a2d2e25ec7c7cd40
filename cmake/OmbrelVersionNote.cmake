# Every executable and library of ours carries a version note: an ELF section ".ombrel_version"
# holding "ProductVersion=<text>\n" and "FileVersion=<a.b.c.d>\n". It stands in for the version
# resource that other programs read from a file (FileVersionInfo reads it back).
#
#   ombrel_version_note(<target> [PRODUCT_VERSION <text>] [FILE_VERSION <a.b.c.d>])
#
# Both default to the project's version.
function(ombrel_version_note target)
    # Only what ends up as a file carries a note: nothing refers to the note of a static library,
    # so the linker would never take it into a program anyway.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
        return()
    endif()
    cmake_parse_arguments(ARG "" "PRODUCT_VERSION;FILE_VERSION" "" ${ARGN})
    if(NOT ARG_FILE_VERSION)
        set(ARG_FILE_VERSION ${PROJECT_VERSION})
    endif()
    if(NOT ARG_PRODUCT_VERSION)
        set(ARG_PRODUCT_VERSION ${ARG_FILE_VERSION})
    endif()
    if(NOT ARG_FILE_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
        message(FATAL_ERROR "${target}: FILE_VERSION must be four numbers, got ${ARG_FILE_VERSION}")
    endif()
    string(REPLACE "\\" "\\\\" escaped "${ARG_PRODUCT_VERSION}")
    string(REPLACE "\"" "\\\"" escaped "${escaped}")
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_note.c)
    file(CONFIGURE OUTPUT ${file} CONTENT
"/* Generated: the version note of ${target}. */
__attribute__((section(\".ombrel_version\"), used)) static const char ombrel_version_note[] =
    \"ProductVersion=${escaped}\\nFileVersion=${ARG_FILE_VERSION}\\n\";
" @ONLY)
    target_sources(${target} PRIVATE ${file})
endfunction()
