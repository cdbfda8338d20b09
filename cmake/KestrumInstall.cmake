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

# Man pages and the Debian changelog go out compressed, as Debian keeps them;
# -n leaves the time out of the header, so the same sources give the same bytes.
set(kestrum_packed_dir ${CMAKE_BINARY_DIR}/packed)
configure_file(cmake/debian/changelog.in ${kestrum_packed_dir}/changelog @ONLY)
set(kestrum_packed)
foreach(source man/kestrum.1 man/kestrum-bill.1 ${kestrum_packed_dir}/changelog)
  get_filename_component(name ${source} NAME)
  get_filename_component(source ${source} ABSOLUTE)
  add_custom_command(OUTPUT ${kestrum_packed_dir}/${name}.gz
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${source} ${kestrum_packed_dir}/${name}.gz
    DEPENDS ${source} VERBATIM)
  list(APPEND kestrum_packed ${kestrum_packed_dir}/${name}.gz)
endforeach()
add_custom_target(packed_docs ALL DEPENDS ${kestrum_packed})
install(FILES ${kestrum_packed_dir}/kestrum.1.gz ${kestrum_packed_dir}/kestrum-bill.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence goes in copyright, where Debian looks for it.
install(FILES README.md CHANGELOG.md cmake/debian/copyright ${kestrum_packed_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrum)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrum)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bills of materials from the text of DXF drawings")
set(CPACK_PACKAGE_DESCRIPTION "Kestrum reads the TEXT entities of DXF drawings (release 10, 11 or 12)
as material notes and writes bills of materials, CSV or fixed-column
text, from a full-screen terminal program (kestrum) or from scripts
(kestrum-bill).")
set(CPACK_PACKAGE_CONTACT "Kestrum developers <maintainers@kestrum.org>")
# The packaged programs carry no symbol tables; the build tree keeps them.
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the programs link (libncursesw6, libtinfo6, libcups2, libstdc++6,
# libc6, ...) as dpkg-shlibdeps finds them; less is the viewer's pager.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS less)
include(CPack)
