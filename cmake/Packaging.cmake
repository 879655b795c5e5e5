# `cpack -G DEB` in the build folder: brakmor_<version>_<arch>.deb, a native Debian package of
# everything `cmake --install` puts under /usr, its Depends found by dpkg-shlibdeps.

set(CPACK_PACKAGE_NAME brakmor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Brakmor developers")
set(CPACK_PACKAGE_CONTACT ${BRAKMOR_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming game: robots written in a stack language fight in an arena")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian's games section means programs in /usr/games: configure with
# -DCMAKE_INSTALL_BINDIR=games for that layout; bin/ makes it an ordinary program.
if(CMAKE_INSTALL_BINDIR STREQUAL "games")
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
else()
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
endif()
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BRAKMOR_WEBSITE})
# The synopsis comes from the summary; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "You write robot programs in a small stack language, and up to six robots
fight in a 300 x 300 arena, watched in a window or run headless at full
speed, one battle at a time or in unattended tournaments.

The package holds the game, brakmor, with its editor and debugger, and the
command-line tool bkr for battles, tournaments and tournaments split into
shards over many machines.")

include(CPack)
