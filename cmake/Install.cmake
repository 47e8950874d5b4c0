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
# A stripped installation (cpack, `cmake --install --strip`) also drops the
# compilers' .comment section and a section named just .note, as Debian's
# own packaging does: they hold nothing the programs use. The .note.*
# sections (build id, ABI tag, GNU properties) stay.
if(IS_ABSOLUTE ${VOCATREK_PROGRAM_DIR})
  set(installed_program_dir "\$ENV{DESTDIR}${VOCATREK_PROGRAM_DIR}")
else()
  set(installed_program_dir "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VOCATREK_PROGRAM_DIR}")
endif()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program vocatrek VOCATREK.OVL)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"${installed_program_dir}/\${program}\"
                      RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR \"strip ${installed_program_dir}/\${program} failed: \${status}\")
      endif()
    endforeach()
  endif()
")
# The man page and the Debian change log go in compressed, as Debian's
# policy wants them; the copyright file does not.
set(VOCATREK_DOC_BUILD ${CMAKE_BINARY_DIR}/doc)
foreach(pair "doc/vocatrek.1|vocatrek.1.gz" "doc/debian/changelog|changelog.gz")
  string(REPLACE "|" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 compressed)
  add_custom_command(OUTPUT ${VOCATREK_DOC_BUILD}/${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${VOCATREK_DOC_BUILD}
                     COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/${source}
                             -DOUTPUT=${VOCATREK_DOC_BUILD}/${compressed} -P ${CMAKE_SOURCE_DIR}/cmake/Gzip.cmake
                     DEPENDS ${CMAKE_SOURCE_DIR}/${source} ${CMAKE_SOURCE_DIR}/cmake/Gzip.cmake
                     VERBATIM)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${VOCATREK_DOC_BUILD}/vocatrek.1.gz ${VOCATREK_DOC_BUILD}/changelog.gz)
install(FILES ${VOCATREK_DOC_BUILD}/vocatrek.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The bash completion is made from the command line's table of commands by
# the launcher itself (`vocatrek --bash-completion`), whenever it is built.
set(VOCATREK_BASH_COMPLETION ${VOCATREK_DOC_BUILD}/vocatrek.bash-completion)
add_custom_command(OUTPUT ${VOCATREK_BASH_COMPLETION}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${VOCATREK_DOC_BUILD}
                   COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:launcher> -DOUTPUT=${VOCATREK_BASH_COMPLETION}
                           -P ${CMAKE_SOURCE_DIR}/cmake/BashCompletion.cmake
                   DEPENDS launcher ${CMAKE_SOURCE_DIR}/cmake/BashCompletion.cmake
                   COMMENT "Making the bash completion from the table of commands"
                   VERBATIM)
add_custom_target(bash_completion ALL DEPENDS ${VOCATREK_BASH_COMPLETION})
install(FILES ${VOCATREK_BASH_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME vocatrek)
install(FILES ${VOCATREK_DOC_BUILD}/changelog.gz ${CMAKE_SOURCE_DIR}/doc/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vocatrek)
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
