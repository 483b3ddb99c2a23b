# What `cmake --install` puts where, and the Debian package CPack makes of it.
include(GNUInstallDirs)

set(TESSARUNE_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

install(TARGETS tessarune tessarune-dump tessarune-copy RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TESSARUNE_DATA_DIR}/${TESSARUNE_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TESSARUNE_DATA_DIR}/${TESSARUNE_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${TESSARUNE_DATA_DIR}/${TESSARUNE_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TESSARUNE_DATA_DIR}/${TESSARUNE_APP_ID}.mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/tessarune.1 ${PROJECT_SOURCE_DIR}/docs/man/tessarune-dump.1
    ${PROJECT_SOURCE_DIR}/docs/man/tessarune-copy.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/docs/tessarune-dump.schema.json
    ${PROJECT_SOURCE_DIR}/docs/tessarune-check.schema.json ${PROJECT_SOURCE_DIR}/docs/tessarune-diff.schema.json
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tessarune)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessarune)
set(CPACK_PACKAGE_VENDOR "The Tessarune developers")
set(CPACK_PACKAGE_CONTACT "The Tessarune developers <maintainers@users.noreply.c-seed-eae8b76c.example>"
    CACHE STRING "Maintainer of the Debian package: name <email>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browser for the structure of Paradox databases")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessarune shows the field and index definitions of all tables of a Paradox
database in one window: which tables share a field name, how that field is
defined in each, which indexes cover it, and what an index holds. It reads
definitions only and never writes into the database. The command-line tool
tessarune-dump prints, checks and compares the same definitions.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
# dpkg-shlibdeps turns the libraries the programs link (Qt 6 among them) into
# the package's Depends, with the versions of this build machine.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
