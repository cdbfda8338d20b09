# Install rules and the Debian package.
#
#   cmake --install build/release --prefix /some/where
#   cpack --config build/release/CPackConfig.cmake     # kestrum_<version>_<arch>.deb
#
# The programs find view.exe and kestrum.hlp relative to their own folder
# (see toolkit/platform/program_files.h), so any prefix works, also after
# the tree is moved.
install(TARGETS kestrum kestrum-bill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The viewer keeps the name the program looks for.
install(TARGETS view.exe RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kestrum)
install(FILES src/help/kestrum.hlp demo/PLAN.DXF DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrum)
install(FILES man/kestrum.1 man/kestrum-bill.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md CHANGELOG.md LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrum)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrum)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bills of materials from the text of DXF drawings")
set(CPACK_PACKAGE_DESCRIPTION "Kestrum reads the TEXT entities of DXF drawings (release 10, 11 or 12)
as material notes and writes bills of materials, CSV or fixed-column
text, from a full-screen terminal program (kestrum) or from scripts
(kestrum-bill).")
set(CPACK_PACKAGE_CONTACT "Kestrum developers")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the programs link (libncursesw6, libtinfo6, libstdc++6,
# libc6, ...) as dpkg-shlibdeps finds them; less is the viewer's pager.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS less)
include(CPack)
