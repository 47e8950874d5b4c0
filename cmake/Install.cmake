# Installation: the launcher, the main program and the boss-key picture in
# one program directory, since the launcher finds VOCATREK.OVL beside
# itself and VOCATREK.OVL finds VTREK-BK.OVL beside itself; bin/vocatrek
# is a relative link to the launcher, so a staged (DESTDIR) or relocated
# (--prefix) installation keeps working.
include(GNUInstallDirs)
set(VOCATREK_PROGRAM_DIR "lib/vocatrek" CACHE STRING
    "Program directory of vocatrek, VOCATREK.OVL and VTREK-BK.OVL, relative to the prefix")
install(TARGETS launcher vocatrek_main RUNTIME DESTINATION ${VOCATREK_PROGRAM_DIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/VTREK-BK.OVL DESTINATION ${VOCATREK_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/doc/vocatrek.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(IS_ABSOLUTE ${VOCATREK_PROGRAM_DIR})
  set(link_target ${VOCATREK_PROGRAM_DIR}/vocatrek)
else()
  file(RELATIVE_PATH link_target /prefix/${CMAKE_INSTALL_BINDIR}
       /prefix/${VOCATREK_PROGRAM_DIR}/vocatrek)
endif()
install(CODE "
  set(bin_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin_dir}\")
  message(STATUS \"Installing: \${bin_dir}/vocatrek -> ${link_target}\")
  file(CREATE_LINK \"${link_target}\" \"\${bin_dir}/vocatrek\" SYMBOLIC)
")
