# The documents the About window shows (thanks, change log, translation guide, each per language)
# are copied from documents/ into the program folder's Documents/, where an installed Ombrel has
# them too.
file(GLOB_RECURSE document_sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/documents
    ${PROJECT_SOURCE_DIR}/documents/*)
set(copied_documents)
foreach(document IN LISTS document_sources)
    set(copy ${OMBREL_PROGRAM_DIR}/Documents/${document})
    add_custom_command(OUTPUT ${copy}
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/documents/${document} ${copy}
        DEPENDS ${PROJECT_SOURCE_DIR}/documents/${document}
        VERBATIM)
    list(APPEND copied_documents ${copy})
endforeach()
add_custom_target(ombrel_documents ALL DEPENDS ${copied_documents})
