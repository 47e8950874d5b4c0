# The Debian package: `cpack -G DEB` in the build directory makes
# vocatrek_<version>_<arch>.deb of what `cmake --install` installs under
# /usr, with its library dependencies found by dpkg-shlibdeps and the
# font of the PDF runs named.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vocatrek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vocatrek developers <maintainers@users.noreply.c-seed-908c9654.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "directory of engineering and CAD job shops for job seekers")
set(CPACK_PACKAGE_DESCRIPTION "A full-screen, 80x25 text-mode directory of engineering and CAD job shops
and placement agencies, for job seekers, with a command line to export,
import, find and follow up shops and to check the data files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds the libraries (cairo, pango, libpaper among
# them), not the typeface that the PDF runs embed: that one is named.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
