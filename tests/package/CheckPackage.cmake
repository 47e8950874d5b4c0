# Builds the Debian package of a finished build and checks it: its file
# list, its dependencies, that the unpacked launcher runs from its own
# root (version and an export of a one-shop directory), and lintian's
# verdict when lintian is installed.
#
#   cmake -DBUILD=<build dir> -DSCRATCH=<empty dir to use> -DVERSION=<x.y.z> -P CheckPackage.cmake
#
# Every tool is run from an argument vector.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/data)
run(${CMAKE_CPACK_COMMAND} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${SCRATCH})
file(GLOB packages ${SCRATCH}/vocatrek_${VERSION}_*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one vocatrek_${VERSION}_<arch>.deb in ${SCRATCH}, found: ${packages}")
endif()
set(deb ${packages})

run(dpkg-deb --contents ${deb})
set(expected
    "./usr/bin/vocatrek -> ../lib/vocatrek/vocatrek"
    "./usr/lib/vocatrek/vocatrek"
    "./usr/lib/vocatrek/VOCATREK.OVL"
    "./usr/lib/vocatrek/VTREK-BK.OVL"
    "./usr/share/man/man1/vocatrek.1.gz"
    "./usr/share/bash-completion/completions/vocatrek"
    "./usr/share/doc/vocatrek/copyright"
    "./usr/share/doc/vocatrek/changelog.gz")
foreach(file ${expected})
  string(FIND "${out}" "${file}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${file}:\n${out}")
  endif()
endforeach()
# Nothing else but directories: no stray file of the build.
string(REGEX MATCHALL "\n-[^\n]*" files "\n${out}")
list(LENGTH files file_count)
if(NOT file_count EQUAL 7)
  message(FATAL_ERROR "the package holds ${file_count} plain files, not 7:\n${out}")
endif()

run(dpkg-deb --field ${deb} Depends)
foreach(library libc6 libxlsxwriter4 libstdc++6)
  string(FIND "${out}" "${library}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Depends lacks ${library}: ${out}")
  endif()
endforeach()

run(dpkg -x ${deb} ${SCRATCH}/root)
run(${SCRATCH}/root/usr/bin/vocatrek --version)
if(NOT out STREQUAL "vocatrek ${VERSION}\n")
  message(FATAL_ERROR "vocatrek --version said: ${out}")
endif()
string(REPEAT " " 177 blanks)
file(WRITE ${SCRATCH}/data/IL.DAT "ACME CAD${blanks}N")
run(${SCRATCH}/root/usr/bin/vocatrek export -d ${SCRATCH}/data)
# (The line ends are checked by the end-to-end tests; here only the rows.)
string(REGEX REPLACE "\r?\n" "|" out "${out}")
if(NOT out STREQUAL "List,Name,Address,City,State,Zip,Attention,Phone,Fax,Misc,LastSent,Status|IL,ACME CAD,,,,,,,,,,N|")
  message(FATAL_ERROR "the unpacked export wrote: ${out}")
endif()

find_program(LINTIAN lintian)
if(LINTIAN)
  run(${LINTIAN} --fail-on error ${deb})
endif()
message(STATUS "${deb}: files, dependencies, version and export as expected")
