# Compiling gettext catalogues into the program folder's layout.
find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)

#   ombrel_compile_catalogues(<target> <po folder> <locale folder>)
#
# Every <po folder>/<code>/<name>.po becomes <locale folder>/<code>/LC_MESSAGES/<name>.mo, built by
# <target>. A po folder with no catalogues gives a target with nothing to do.
function(ombrel_compile_catalogues target po_dir locale_dir)
    file(GLOB catalogues CONFIGURE_DEPENDS RELATIVE ${po_dir} ${po_dir}/*/*.po)
    list(SORT catalogues)
    set(compiled)
    foreach(catalogue IN LISTS catalogues)
        get_filename_component(code ${catalogue} DIRECTORY)
        get_filename_component(name ${catalogue} NAME_WE)
        set(mo ${locale_dir}/${code}/LC_MESSAGES/${name}.mo)
        add_custom_command(
            OUTPUT ${mo}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${locale_dir}/${code}/LC_MESSAGES
            COMMAND ${MSGFMT_EXECUTABLE} --check-format -o ${mo} ${po_dir}/${catalogue}
            DEPENDS ${po_dir}/${catalogue}
            COMMENT "Compiling the ${code} catalogue ${name}.mo"
            VERBATIM)
        list(APPEND compiled ${mo})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${compiled})
endfunction()
