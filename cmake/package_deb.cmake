# The Debian package (cpack -G DEB in the release build): the program, the plug-in and their
# libraries in a folder of their own, with a link in /usr/bin, a man page, completion and the example.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

# The man page is written by help2man from the program's own help and version, so that it says
# what this build does; the files and examples, which no help tells, are added to it.
find_program(HELP2MAN help2man REQUIRED)
set(man_page ${PROJECT_BINARY_DIR}/gpsimport.1.gz)
add_custom_command(OUTPUT ${man_page}
  COMMAND ${CMAKE_COMMAND} -E env GPSIMPORT=$<TARGET_FILE:gpsimport>
          ${HELP2MAN} --no-info --no-discard-stderr --name "import a GNSS controller's export into a grid"
          --include ${PROJECT_SOURCE_DIR}/packaging/gpsimport.h2m --output gpsimport.1
          ${PROJECT_SOURCE_DIR}/packaging/man-help.sh
  COMMAND gzip -9nf gpsimport.1
  DEPENDS gpsimport leica_rx1250xc ${PROJECT_SOURCE_DIR}/packaging/man-help.sh ${PROJECT_SOURCE_DIR}/packaging/gpsimport.h2m
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Writing the man page gpsimport(1)" VERBATIM)
add_custom_target(man_page ALL DEPENDS ${man_page})

# What the package holds besides the program's own install: in a component that a plain install
# leaves out, since its places are the system's.
file(CREATE_LINK ../lib/gpsimport/${CMAKE_INSTALL_BINDIR}/gpsimport ${PROJECT_BINARY_DIR}/gpsimport.link SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/gpsimport.link DESTINATION /usr/bin RENAME gpsimport
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${man_page} DESTINATION /usr/share/man/man1 COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/gpsimport.bash-completion DESTINATION /usr/share/bash-completion/completions
        RENAME gpsimport COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/copyright DESTINATION /usr/share/doc/gpsimport COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES examples/cantiere_nord.txt DESTINATION /usr/share/doc/gpsimport/examples
        COMPONENT debian EXCLUDE_FROM_ALL)

# The install's bin and lib folders go under /usr/lib/gpsimport, where the programs' RPATH finds
# the libraries and the program finds the plug-in beside it; the system's library folders stay clean.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gpsimport)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr/lib/gpsimport)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_NAME gpsimport)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "gpsimport developers <gpsimport@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "import GNSS controller exports into a grid")
# Debian's description lines are kept short.
set(CPACK_PACKAGE_DESCRIPTION "gpsimport loads the leica_rx1250xc import plug-in and drives it from the
command line: it reads the ASCII export of a GNSS field controller, answers the
plug-in's dialog or shows it on the terminal, and prints one row per rover with
its baseline from the chosen reference station, keeping the rows in an SQLite
grid if asked. It also checks an export line by line.")
set(CPACK_STRIP_FILES ON)
# The package's change log, which names its version.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(packaging/changelog.in changelog)
add_custom_command(OUTPUT changelog.gz COMMAND gzip -9nf -k changelog DEPENDS ${PROJECT_BINARY_DIR}/changelog
                   WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
# The user guide beside it, compressed as Debian keeps its documents.
add_custom_command(OUTPUT README.md.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/README.md > README.md.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
add_custom_target(package_docs ALL DEPENDS changelog.gz README.md.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz ${PROJECT_BINARY_DIR}/README.md.gz DESTINATION /usr/share/doc/gpsimport
        COMPONENT debian EXCLUDE_FROM_ALL)
# Everything the package holds, which its test builds without the tests and the benchmarks.
add_custom_target(deb_contents)
add_dependencies(deb_contents gpsimport leica_rx1250xc man_page package_docs)
# What lintian tells of the package and is meant, each with its reason.
install(FILES packaging/gpsimport.lintian-overrides DESTINATION /usr/share/lintian/overrides RENAME gpsimport
        COMPONENT debian EXCLUDE_FROM_ALL)
include(CPack)
