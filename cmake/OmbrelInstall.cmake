# Installation: the program folder under <prefix>/lib/ombrel with the same layout as the build
# tree, so the installed programs find their companions, plug-ins, catalogues and documents
# beside them; <prefix>/bin holds links to the two programs a user starts. The desktop files,
# icons, AppStream metadata and manual pages go where desktops and man look for them.
include(GNUInstallDirs)
set(OMBREL_INSTALL_DIR lib/ombrel)
set(OMBREL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/ombrel)
set(OMBREL_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

install(TARGETS ombrel OmbrelShell ombrel-cli RUNTIME DESTINATION ${OMBREL_INSTALL_DIR})
install(TARGETS ombrel-avs LIBRARY DESTINATION ${OMBREL_INSTALL_DIR})
install(TARGETS VirtualDubMod RUNTIME DESTINATION ${OMBREL_INSTALL_DIR}/VirtualDubMod)
install(TARGETS azid RUNTIME DESTINATION ${OMBREL_INSTALL_DIR}/Azid)
install(TARGETS ombrel_avs_plugin_logo ombrel_avs_plugin_vsfilter ombrel_avs_plugin_textsub
    LIBRARY DESTINATION ${OMBREL_INSTALL_DIR}/Filters)
file(GLOB lame_pages ${PROJECT_SOURCE_DIR}/companions/lame/Modes_*.html)
install(FILES ${lame_pages} DESTINATION ${OMBREL_INSTALL_DIR}/Lame)
# Whatever the build compiled or copied there (catalogues, documents), when it did.
install(DIRECTORY ${OMBREL_PROGRAM_DIR}/locale ${OMBREL_PROGRAM_DIR}/Documents
    DESTINATION ${OMBREL_INSTALL_DIR} OPTIONAL)

# Links made at install time, inside DESTDIR when staging (a package): lame is the system's own,
# and the two programs are started through bin/.
string(CONFIGURE [[
    set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    file(MAKE_DIRECTORY "${root}/lib/ombrel/Lame" "${root}/bin")
    # Relative, so a staged package's link points into the system it is installed on.
    file(RELATIVE_PATH lame "${CMAKE_INSTALL_PREFIX}/lib/ombrel/Lame" "@LAME_PROGRAM@")
    file(CREATE_LINK "${lame}" "${root}/lib/ombrel/Lame/lame" SYMBOLIC)
    foreach(program ombrel ombrel-cli)
        file(CREATE_LINK "../lib/ombrel/${program}" "${root}/bin/${program}" SYMBOLIC)
    endforeach()
]] link_code @ONLY)
install(CODE "${link_code}")

install(FILES ${OMBREL_DATA_DIR}/ombrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${OMBREL_DATA_DIR}/ombrel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${OMBREL_DATA_DIR}/icons/ombrel.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual pages and the changelog are installed compressed, as Debian wants them.
set(compressed_dir ${CMAKE_BINARY_DIR}/compressed)
set(compressed)
foreach(source docs/man/ombrel.1 docs/man/ombrel-cli.1 data/changelog)
    get_filename_component(name ${source} NAME)
    set(target_file ${compressed_dir}/${name}.gz)
    add_custom_command(OUTPUT ${target_file}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed_dir}
        COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/${source} ${target_file}
        DEPENDS ${PROJECT_SOURCE_DIR}/${source}
        VERBATIM)
    list(APPEND compressed ${target_file})
endforeach()
add_custom_target(ombrel_compressed_docs ALL DEPENDS ${compressed})
install(FILES ${compressed_dir}/ombrel.1.gz ${compressed_dir}/ombrel-cli.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${compressed_dir}/changelog.gz ${OMBREL_DATA_DIR}/copyright DESTINATION ${OMBREL_DOC_DIR})

# The Debian package (`./do package`): cpack -G DEB on a build configured with the prefix /usr.
set(CPACK_PACKAGE_NAME ombrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "re-encode AVI clips into XviD AVIs of a chosen size")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${OMBREL_DATA_DIR}/package-description.txt)
set(CPACK_PACKAGE_CONTACT "Ombrel developers <ombrel@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found at run time rather than linked: the XviD library (loaded by the encoder), the lame program,
# and the font the windows are laid out for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libxvidcore4, lame, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info")
set(CPACK_STRIP_FILES ON)
include(CPack)
