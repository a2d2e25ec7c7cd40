# Extracts the marked texts of src/ into a gettext template. Run as a script:
#   cmake -DSOURCE_DIR=<repository> -DOUTPUT=<file.pot> -DXGETTEXT=<xgettext> [-DVERSION=<v>] -P Extract.cmake
# The keywords are the markers of src/i18n/Marker.h and nothing else, so only marked texts count.
foreach(required SOURCE_DIR OUTPUT XGETTEXT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "Extract.cmake needs -D${required}=...")
    endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
# The markers' own header shows them in examples; those are no texts of the program.
list(REMOVE_ITEM sources src/i18n/Marker.h)
list(SORT sources)

execute_process(
    COMMAND ${XGETTEXT}
        --language=C++ --from-code=UTF-8
        --keyword --keyword=N_ --keyword=NL_ --keyword=NP_:1,2 --keyword=tr_ --keyword=trn_:1,2
        --add-location=file --sort-by-file
        --package-name=Ombrel --package-version=${VERSION}
        --msgid-bugs-address=
        --output=${OUTPUT}
        ${sources}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE result
    # xgettext warns about every "\r" in a msgid; the program's texts keep their CR LF as the
    # user sees them, so those warnings say nothing and are shown only when extraction fails.
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "xgettext failed: ${errors}")
endif()
