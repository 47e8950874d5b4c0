# The distribution's hardening: the flags dpkg-buildflags gives with every
# hardening feature on (fortified C library calls, the stack protector,
# format checks, read-only relocations bound at start-up). They go into
# every optimised build without sanitizers, so the tests run the very code
# that is packaged; fortification needs the optimiser, and the sanitizer
# and fuzzing builds bring their own checks.
#
# Optimisation and debugging flags of dpkg-buildflags are left out (the
# build type chooses those), and so is its file-prefix map, which is no
# hardening and would change the source paths the tests find their data
# by. Without dpkg-buildflags (not a Debian system) the set Debian 12
# gives is used.
option(VOCATREK_HARDENING "Build with the distribution's hardening flags" ON)

if(VOCATREK_HARDENING AND NOT VOCATREK_SANITIZE AND NOT VOCATREK_FUZZ
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  set(VOCATREK_HARDENING_COMPILE "")
  set(VOCATREK_HARDENING_LINK "")
  if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                              ${DPKG_BUILDFLAGS} --get ${kind}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${status})")
      endif()
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^-(g|O|ffile-prefix-map|fdebug-prefix-map)")
      if(kind STREQUAL "LDFLAGS")
        list(APPEND VOCATREK_HARDENING_LINK ${flags})
      else()
        list(APPEND VOCATREK_HARDENING_COMPILE ${flags})
      endif()
    endforeach()
  else()
    set(VOCATREK_HARDENING_COMPILE -Wdate-time -D_FORTIFY_SOURCE=2 -fstack-protector-strong
        -Wformat -Werror=format-security)
    set(VOCATREK_HARDENING_LINK -Wl,-z,relro -Wl,-z,now)
  endif()
  list(REMOVE_DUPLICATES VOCATREK_HARDENING_COMPILE)
  add_compile_options(${VOCATREK_HARDENING_COMPILE})
  add_link_options(${VOCATREK_HARDENING_LINK})
  # Position-independent executables, which Debian's compiler makes anyway.
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  list(JOIN VOCATREK_HARDENING_COMPILE " " compile_text)
  list(JOIN VOCATREK_HARDENING_LINK " " link_text)
  message(STATUS "Hardening: ${compile_text} ${link_text}")
endif()
