# Fails when a catalogue would show the user English or a broken text. Run as a script:
#   cmake -DPO_DIR=<folder of <code>/*.po> -DTEMPLATE=<file.pot> -DWORK_DIR=<scratch folder>
#         -DMSGCMP=... -DMSGFMT=... -DMSGCAT=... -P CheckCatalogues.cmake
# Every <code>/default.po must translate every msgid of the template, with nothing left fuzzy, and
# every catalogue must pass msgfmt's checks (header, plural forms, C-style directives of the
# entries flagged c-format). msgfmt knows nothing of the "%1" directives that QString::arg fills,
# nor of a "%s" or "%d" in an entry the template does not flag, so those are compared here: the
# translation must carry the same directives as its msgid, in any order.
foreach(required PO_DIR TEMPLATE WORK_DIR MSGCMP MSGFMT MSGCAT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "CheckCatalogues.cmake needs -D${required}=...")
    endif()
endforeach()

# The tools' diagnostics in English, whatever the locale of the one who runs the check.
set(plain_env ${CMAKE_COMMAND} -E env --unset=LANGUAGE LC_ALL=C)
set(problems "")

# The directives the program fills in a text: "%1".."%99" (also "%L1") by QString::arg, "%s" and
# "%d" by replacing them. A percent sign before a blank ("50% smaller") is a percent sign.
function(directives_of text out_var)
    string(REGEX MATCHALL "%(L?[0-9]+|[sd])" found "${text}")
    list(SORT found)
    string(JOIN " " joined ${found})
    set(${out_var} "${joined}" PARENT_SCOPE)
endfunction()

# Compares the entry just read (entry_msgid, entry_plural, entry_forms, entry_form_<n>).
macro(finish_entry)
    if(NOT entry_msgid STREQUAL "")
        directives_of("${entry_msgid}" singular_directives)
        directives_of("${entry_plural}" plural_directives)
        foreach(form IN LISTS entry_forms)
            if(entry_form_${form} STREQUAL "")
                continue() # untranslated: msgcmp reports it
            endif()
            directives_of("${entry_form_${form}}" translated_directives)
            set(expected "${singular_directives}")
            if(form GREATER 0)
                set(expected "${plural_directives}")
            endif()
            if(NOT translated_directives STREQUAL expected)
                string(REPLACE "<semicolon>" ";" shown "${entry_msgid}")
                string(APPEND problems "${catalogue_name}: the translation of \"${shown}\" has "
                       "the directives [${translated_directives}] where the text has [${expected}]\n")
            endif()
        endforeach()
    endif()
    set(entry_msgid "")
    set(entry_plural "")
    foreach(form IN LISTS entry_forms)
        unset(entry_form_${form})
    endforeach()
    set(entry_forms "")
    set(field "")
endmacro()

function(check_directives catalogue)
    get_filename_component(code ${catalogue} DIRECTORY)
    get_filename_component(code ${code} NAME)
    get_filename_component(name ${catalogue} NAME)
    set(catalogue_name "${code}/${name}")
    # One string per line, each msgid and msgstr whole on its line or on its "…\n" lines.
    set(normalised ${WORK_DIR}/${code}-${name}.normalised)
    execute_process(COMMAND ${plain_env} ${MSGCAT} --no-wrap --no-location -o ${normalised}
                            ${catalogue}
                    RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        string(APPEND problems "${catalogue_name}: msgcat cannot read it: ${errors}\n")
        set(problems "${problems}" PARENT_SCOPE)
        return()
    endif()
    file(READ ${normalised} text)
    # Made a CMake list of lines; the characters a list treats specially are set aside first.
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "\\" "<backslash>" text "${text}")
    string(REPLACE "[" "<bracket>" text "${text}")
    string(REPLACE "]" "</bracket>" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(entry_forms "")
    finish_entry()
    foreach(line IN LISTS lines)
        if(line MATCHES "^#~" OR line MATCHES "^#")
            continue() # obsolete entries and comments
        elseif(line MATCHES "^msgid_plural \"(.*)\"$")
            set(field entry_plural)
            set(entry_plural "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^msgid \"(.*)\"$")
            finish_entry()
            set(field entry_msgid)
            set(entry_msgid "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^msgstr<bracket>([0-9]+)</bracket> \"(.*)\"$")
            set(field entry_form_${CMAKE_MATCH_1})
            list(APPEND entry_forms ${CMAKE_MATCH_1})
            set(${field} "${CMAKE_MATCH_2}")
        elseif(line MATCHES "^msgstr \"(.*)\"$")
            set(field entry_form_0)
            list(APPEND entry_forms 0)
            set(${field} "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^\"(.*)\"$" AND NOT field STREQUAL "")
            string(APPEND ${field} "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    finish_entry()
    set(problems "${problems}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB catalogues ${PO_DIR}/*/*.po)
list(SORT catalogues)
if(NOT catalogues)
    message(FATAL_ERROR "no catalogue found in ${PO_DIR}")
endif()
foreach(catalogue IN LISTS catalogues)
    get_filename_component(code ${catalogue} DIRECTORY)
    get_filename_component(code ${code} NAME)
    get_filename_component(name ${catalogue} NAME)
    if(name STREQUAL "default.po")
        # Fatal for a msgid of the template that is absent, untranslated or fuzzy; a msgid the
        # template no longer has is only a leftover.
        execute_process(COMMAND ${plain_env} ${MSGCMP} ${catalogue} ${TEMPLATE}
                        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
        if(NOT result EQUAL 0)
            string(REGEX MATCHALL "[^\n]*(used but not defined|untranslated|to be reviewed)[^\n]*"
                   missing "${output}${errors}")
            string(JOIN "\n  " missing ${missing})
            string(APPEND problems "${code}/${name}: a msgid of the template is missing, "
                   "untranslated or fuzzy:\n  ${missing}\n")
        endif()
    endif()
    execute_process(COMMAND ${plain_env} ${MSGFMT} --check --check-accelerators=&
                            -o ${WORK_DIR}/${code}-${name}.mo ${catalogue}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        string(APPEND problems "${code}/${name}: msgfmt --check fails:\n${output}${errors}")
    endif()
    check_directives(${catalogue})
endforeach()

if(NOT problems STREQUAL "")
    string(REPLACE "<backslash>" "\\" problems "${problems}")
    string(REPLACE "<bracket>" "[" problems "${problems}")
    string(REPLACE "</bracket>" "]" problems "${problems}")
    # Shown as written (an error message would be re-wrapped), one problem a line.
    message(NOTICE "${problems}")
    message(FATAL_ERROR "The catalogues in ${PO_DIR} do not match ${TEMPLATE}")
endif()
