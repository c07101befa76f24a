# The installation rules: the program, its desktop entry, icon, metainfo, manual page and bash
# completion, laid out by GNUInstallDirs so that --prefix and DESTDIR place them; and the Debian
# package CPack builds from the same rules.
include(GNUInstallDirs)

set(FOLVANE_APP_ID io.github.folvane.TextFolvane)
# The metainfo's release and the manual page's date; set it for a release.
set(FOLVANE_RELEASE_DATE "2026-12-22" CACHE STRING "Release date (YYYY-MM-DD) of this version")

# The version and date go into the metainfo and the manual page when CMake configures.
configure_file(${CMAKE_SOURCE_DIR}/data/${FOLVANE_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/data/${FOLVANE_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/folvane.1.in ${CMAKE_BINARY_DIR}/data/folvane.1 @ONLY)

# The copyright file in Debian's machine-readable format and a changelog in Debian's, beside the
# documentation. The licence is a build setting, as the About box's maker is.
set(FOLVANE_LICENSE "LicenseRef-proprietary" CACHE STRING "The licence's short name")
set(FOLVANE_LICENSE_TEXT "All rights reserved." CACHE STRING "The licence's text, one line")
string(SUBSTRING "${FOLVANE_RELEASE_DATE}" 0 4 FOLVANE_COPYRIGHT_YEARS)
execute_process(COMMAND date -u -R -d "${FOLVANE_RELEASE_DATE}"
  OUTPUT_VARIABLE FOLVANE_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${CMAKE_SOURCE_DIR}/data/copyright.in ${CMAKE_BINARY_DIR}/data/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/changelog.in ${CMAKE_BINARY_DIR}/data/changelog @ONLY)

# The manual page and the changelog are installed compressed, as Debian keeps them: gzip -n, so
# that the same sources give the same bytes.
find_program(GZIP gzip REQUIRED)
set(FOLVANE_COMPRESSED)
foreach(name folvane.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/data/${name}.gz
    COMMAND ${GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/data/${name} > ${CMAKE_BINARY_DIR}/data/${name}.gz
    DEPENDS ${CMAKE_BINARY_DIR}/data/${name} VERBATIM)
  list(APPEND FOLVANE_COMPRESSED ${CMAKE_BINARY_DIR}/data/${name}.gz)
endforeach()
add_custom_target(folvane_compressed_data ALL DEPENDS ${FOLVANE_COMPRESSED})

install(TARGETS folvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The translations, where the program looks for them from its own directory.
install(FILES ${FOLVANE_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/folvane/translations)
install(FILES ${CMAKE_SOURCE_DIR}/data/${FOLVANE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/${FOLVANE_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/data/${FOLVANE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/data/folvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Bash completion, where bash-completion looks for a command's own: it loads it on first use.
install(FILES ${CMAKE_SOURCE_DIR}/data/bash-completion/folvane
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_BINARY_DIR}/data/copyright ${CMAKE_BINARY_DIR}/data/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package, `cpack -G DEB` in the build directory (it builds what is not yet built).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folvane)
set(CPACK_PACKAGE_VENDOR "${FOLVANE_MAKER}")
set(CPACK_PACKAGE_CONTACT "${FOLVANE_MAKER} <${FOLVANE_MAKER_EMAIL}>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${FOLVANE_MAKER_WEB}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text file print preview that prints and exports PDF")
set(CPACK_PACKAGE_DESCRIPTION
  "Text Folvane shows a plain-text file exactly as it will come out of the
printer, page by page, and prints it on a CUPS printer or writes it as a PDF
file. It lays the text out from the printer's printable area with a body
font, margins, an optional header line and page numbers, and opens files of
any size at once. From the command line it prints and exports PDF without a
window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps (Qt 6, CUPS, zlib, with their versions; Debian 12 has the
# xcb and offscreen platforms in libqt6gui6); the fonts that stand in for Courier New besides,
# which the program finds only at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
# Without a CJK font East Asian text shows as boxes, and without a colour emoji font emoji do.
# Qt's own translations give its dialogs (font, page setup, print, file) the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, fonts-noto-color-emoji, qt6-translations-l10n")
include(CPack)
