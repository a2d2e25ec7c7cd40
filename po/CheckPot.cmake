# Fails when po/ombrel.pot is not what the sources give today: a text marked, changed or unmarked
# since it was last extracted. Run as a script:
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<build folder> -DXGETTEXT=... -DMSGCAT=... -P CheckPot.cmake
# Only the messages are compared (msgid, plural, flags), not the header's date or the locations.
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DOUTPUT=${WORK_DIR}/fresh.pot
                        -DXGETTEXT=${XGETTEXT} -P ${CMAKE_CURRENT_LIST_DIR}/Extract.cmake
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "extracting the texts failed")
endif()

function(messages_of pot out_var)
    get_filename_component(name ${pot} NAME_WE)
    set(normalised ${WORK_DIR}/${name}.normalised.pot)
    execute_process(COMMAND ${MSGCAT} --no-location --sort-output --no-wrap -o ${normalised} ${pot}
                    RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "msgcat ${pot} failed: ${errors}")
    endif()
    file(READ ${normalised} text)
    # The header entry comes first; what follows it is the messages.
    string(FIND "${text}" "\n\n" end_of_header)
    string(SUBSTRING "${text}" ${end_of_header} -1 messages)
    set(${out_var} "${messages}" PARENT_SCOPE)
endfunction()

messages_of(${WORK_DIR}/fresh.pot fresh)
messages_of(${SOURCE_DIR}/po/ombrel.pot committed)
if(NOT fresh STREQUAL committed)
    execute_process(COMMAND diff -u ${WORK_DIR}/ombrel.normalised.pot ${WORK_DIR}/fresh.normalised.pot)
    message(FATAL_ERROR "po/ombrel.pot is out of date with the sources: build the ombrel_pot "
                        "target and commit po/ombrel.pot")
endif()
