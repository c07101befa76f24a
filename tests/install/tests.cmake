# The installation: the desktop entry, metainfo and manual page validated, the files an install
# puts in place, the installed program run from a tree it may not write, and the Debian package.
set(FOLVANE_INSTALL_TESTS ${CMAKE_CURRENT_LIST_DIR})
set(FOLVANE_DATA_BUILT ${CMAKE_BINARY_DIR}/data)

add_test(NAME install_desktop_entry
  COMMAND bash ${FOLVANE_INSTALL_TESTS}/desktop_entry.sh
          ${CMAKE_SOURCE_DIR}/data/io.github.folvane.TextFolvane.desktop)
add_test(NAME install_metainfo
  COMMAND bash ${FOLVANE_INSTALL_TESTS}/metainfo.sh
          ${FOLVANE_DATA_BUILT}/io.github.folvane.TextFolvane.metainfo.xml ${PROJECT_VERSION})
add_test(NAME install_manual_page
  COMMAND bash ${FOLVANE_INSTALL_TESTS}/manual_page.sh ${FOLVANE_DATA_BUILT}/folvane.1
          $<TARGET_FILE:folvane> ${CMAKE_SOURCE_DIR}/README.md ${PROJECT_VERSION})
add_test(NAME install_tree
  COMMAND bash ${FOLVANE_INSTALL_TESTS}/install_tree.sh ${CMAKE_BINARY_DIR} $<CONFIG>
          ${PROJECT_VERSION})
add_test(NAME install_read_only_tree
  COMMAND bash ${FOLVANE_INSTALL_TESTS}/read_only_tree.sh ${CMAKE_BINARY_DIR} $<CONFIG>)
add_test(NAME install_debian_package
  COMMAND bash ${FOLVANE_INSTALL_TESTS}/debian_package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(install_desktop_entry install_metainfo install_manual_page install_tree
  install_read_only_tree install_debian_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
# Each install of the build tree rewrites its install_manifest.txt.
set_tests_properties(install_tree install_read_only_tree install_debian_package PROPERTIES
  RESOURCE_LOCK folvane_build_tree_install)
# Where the installed program keeps its settings, by the last line of its --help.
add_test(NAME install_settings_place
  COMMAND bash ${FOLVANE_INSTALL_TESTS}/settings_place.sh ${CMAKE_BINARY_DIR} $<CONFIG>
          $<TARGET_FILE:folvane>)
set_tests_properties(install_settings_place PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
  RESOURCE_LOCK folvane_build_tree_install)
