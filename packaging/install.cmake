# SPDX-License-Identifier: GPL-3.0-or-later
# Installing as Debian's games do: the programs in games/, the manual pages
# in section 6, the README and the copyright note in the documents, and a
# desktop entry that starts XBoard with varnochess. Every rule belongs to the
# component "game", so that the tests can install into a scratch folder
# without touching the install_manifest.txt of a real installation.
#
#   make install [PREFIX=/usr/local] [DESTDIR=...]
#   make deb     the Debian package, through CPack

include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/maintainer.cmake)
set(VARNO_MAINTAINER "" CACHE STRING
    "The package's maintainer, \"Full Name <address>\"; empty: DEBFULLNAME and DEBEMAIL, else the project's")
varno_resolve_maintainer("${VARNO_MAINTAINER}" VARNO_PACKAGE_MAINTAINER)
set(VARNO_GAMES_DIR games)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
option(VARNO_DEB "Install the files only the Debian package carries (the changelog)" OFF)

install(TARGETS varnochess varnochess-perft varnochess-bench
        RUNTIME DESTINATION ${VARNO_GAMES_DIR} COMPONENT game)

# Manual pages go out compressed, as Debian wants them; -n keeps the name and
# the time out of the compressed file, so that it is the same on every build.
set(VARNO_MAN_PAGES varnochess varnochess-perft varnochess-bench)
set(VARNO_MAN_GZ)
foreach(page ${VARNO_MAN_PAGES})
  set(src ${CMAKE_SOURCE_DIR}/man/${page}.6)
  set(gz ${CMAKE_BINARY_DIR}/man/${page}.6.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9nc ${src} > ${gz}
    DEPENDS ${src} VERBATIM)
  list(APPEND VARNO_MAN_GZ ${gz})
endforeach()
add_custom_target(manpages ALL DEPENDS ${VARNO_MAN_GZ})
install(FILES ${VARNO_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
# The desktop entry names the game by its installed path: games/ is not on
# every PATH (root's has no /usr/local/games), and XBoard finds no engine
# it cannot run.
set(VARNO_INSTALLED_GAME ${CMAKE_INSTALL_PREFIX}/${VARNO_GAMES_DIR}/varnochess)
configure_file(${CMAKE_SOURCE_DIR}/desktop/varnochess.desktop.in
               ${CMAKE_BINARY_DIR}/desktop/varnochess.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/varnochess.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)

if(VARNO_DEB)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog ${CMAKE_SOURCE_DIR}/packaging/changelog.in VERBATIM)
  add_custom_target(deb_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
  # Strip as Debian's own packages are stripped, the compiler's .comment too.
  set(CMAKE_STRIP ${CMAKE_SOURCE_DIR}/packaging/strip.sh)
endif()

# The installation as make test checks it: into a scratch DESTDIR, then the
# installed binary run; the manual pages through groff; the desktop entry
# through desktop-file-validate; where the maintainer comes from.
if(VARNO_TESTS)
  find_program(VARNO_GROFF groff REQUIRED)
  find_program(VARNO_DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
  set(tests_dir ${CMAKE_SOURCE_DIR}/tests/install)
  add_test(NAME InstallTest.InstalledProgramRuns
           COMMAND ${tests_dir}/install_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  add_test(NAME InstallTest.ManualPages COMMAND ${tests_dir}/man_pages_test.sh ${CMAKE_SOURCE_DIR})
  add_test(NAME InstallTest.DesktopEntry
           COMMAND ${tests_dir}/desktop_entry_test.sh ${CMAKE_BINARY_DIR}/desktop/varnochess.desktop
                   ${VARNO_INSTALLED_GAME})
  add_test(NAME InstallTest.MaintainerFromOnePlace
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${tests_dir}/maintainer_test.cmake)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnochess)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VARNO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess on a 10x8 board with the cardinal and the marshal")
# The summary above is the synopsis; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A chess program for the text console. It plays a 10x8 variant with two
compound pieces beside the usual six: the cardinal (bishop and knight) and
the marshal (rook and knight). You play the computer on an 80x25 ANSI
screen, or let it play both sides; it also plays in XBoard.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xboard)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
