# The program (src/) and its companions (companions/) are separate programs that share only what
# libs/ holds; libs/ stands on its own. A header of the other side reached through an include line
# would tie the two together again, so every include line of the three folders is checked: one
# that names a header found only on a side the file may not see is refused.
#
#   ombrel_check_seams(<source folder>)     at configure time: stops with the list of offences
#   cmake -DROOT=<source folder> -P OmbrelSeams.cmake     the same check as a script (the tests)
#
# An include resolves, as the compiler resolves it, next to the including file or below one of
# the folders the file may see; only when it resolves nowhere there and exists below a folder the
# file may not see is it an offence.

function(ombrel_seam_offences root out)
    set(offences "")
    foreach(side IN ITEMS src companions libs)
        if(side STREQUAL "src")
            set(visible src libs)
            set(hidden companions)
        elseif(side STREQUAL "companions")
            set(visible companions libs)
            set(hidden src)
        else()
            set(visible libs)
            set(hidden src companions)
        endif()
        file(GLOB_RECURSE files ${root}/${side}/*.h ${root}/${side}/*.cpp)
        foreach(file IN LISTS files)
            file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
            get_filename_component(folder ${file} DIRECTORY)
            foreach(line IN LISTS lines)
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1"
                    header "${line}")
                if(EXISTS ${folder}/${header})
                    continue()
                endif()
                set(found FALSE)
                foreach(top IN LISTS visible)
                    if(EXISTS ${root}/${top}/${header})
                        set(found TRUE)
                    endif()
                endforeach()
                if(found)
                    continue()
                endif()
                foreach(top IN LISTS hidden)
                    if(EXISTS ${root}/${top}/${header})
                        file(RELATIVE_PATH rel ${root} ${file})
                        list(APPEND offences "${rel} includes ${top}/${header}")
                    endif()
                endforeach()
            endforeach()
        endforeach()
    endforeach()
    set(${out} "${offences}" PARENT_SCOPE)
endfunction()

# Inside src/, the folders (but those of the windows, gui/) stand in layers: a folder may include
# a header of another only when that one includes none of its own, else neither can be built,
# tested or understood without the other. Each pair of folders that include each other is named
# with one include line of each way.
function(ombrel_mutual_folder_offences root out)
    set(offences "")
    set(edges "")
    file(GLOB folders LIST_DIRECTORIES true RELATIVE ${root}/src ${root}/src/*)
    foreach(folder IN LISTS folders)
        if(NOT IS_DIRECTORY ${root}/src/${folder} OR folder STREQUAL "gui")
            continue()
        endif()
        file(GLOB_RECURSE files ${root}/src/${folder}/*.h ${root}/src/${folder}/*.cpp)
        foreach(file IN LISTS files)
            file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
            get_filename_component(here ${file} DIRECTORY)
            foreach(line IN LISTS lines)
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1"
                    header "${line}")
                string(REGEX REPLACE "/.*" "" target "${header}")
                if(target STREQUAL folder OR target STREQUAL "gui" OR EXISTS ${here}/${header}
                        OR NOT EXISTS ${root}/src/${header})
                    continue()
                endif()
                if(NOT DEFINED edge_${folder}_${target})
                    file(RELATIVE_PATH rel ${root} ${file})
                    set(edge_${folder}_${target} "${rel} includes ${header}")
                    list(APPEND edges "${folder}|${target}")
                endif()
            endforeach()
        endforeach()
    endforeach()
    foreach(edge IN LISTS edges)
        string(REPLACE "|" ";" ends "${edge}")
        list(GET ends 0 from)
        list(GET ends 1 to)
        if(from STRLESS to AND DEFINED edge_${to}_${from})
            list(APPEND offences
                "src/${from} and src/${to} include each other: ${edge_${from}_${to}}, ${edge_${to}_${from}}")
        endif()
    endforeach()
    set(${out} "${offences}" PARENT_SCOPE)
endfunction()

function(ombrel_check_seams root)
    ombrel_seam_offences(${root} offences)
    if(offences)
        list(JOIN offences "\n  " text)
        message(FATAL_ERROR "src/ and companions/ share only libs/, and libs/ includes neither:\n"
            "  ${text}")
    endif()
    ombrel_mutual_folder_offences(${root} mutual)
    if(mutual)
        list(JOIN mutual "\n  " text)
        message(FATAL_ERROR "folders of src/ stand in layers, none includes one that includes it:\n"
            "  ${text}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT ROOT)
        message(FATAL_ERROR "usage: cmake -DROOT=<source folder> -P ${CMAKE_CURRENT_LIST_FILE}")
    endif()
    ombrel_check_seams(${ROOT})
endif()
