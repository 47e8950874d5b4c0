# Builds the Debian package of a finished build and checks it: its file
# list, its dependencies, that the unpacked launcher runs from its own
# root (version, an export of a one-shop directory, the demo's shops as
# mkdemo makes them), the hardening of
# its programs as readelf shows it, and lintian's verdict. The unpacked
# root stays for the end-to-end tests of the installed package.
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
foreach(library libc6 libxlsxwriter4 libuuid1 libstdc++6 libtinfo6 fonts-dejavu-core)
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
# The completion installed is the one the installed program makes.
run(${SCRATCH}/root/usr/bin/vocatrek --bash-completion)
file(READ ${SCRATCH}/root/usr/share/bash-completion/completions/vocatrek installed_completion)
if(NOT out STREQUAL installed_completion)
  message(FATAL_ERROR "the installed bash completion is not the one vocatrek --bash-completion makes")
endif()
string(REPEAT " " 177 blanks)
file(WRITE ${SCRATCH}/data/IL.DAT "ACME CAD${blanks}N")
run(${SCRATCH}/root/usr/bin/vocatrek export -d ${SCRATCH}/data)
# (The line ends are checked by the end-to-end tests; here only the rows.)
# The Id, made here as the system makes it: a version 5 UUID of the state
# code, Name and Zip at their widths in the shops' namespace.
string(REPEAT " " 29 padding)
string(UUID id NAMESPACE 07d5ed6f-c0ae-4c09-b17d-209ef2b0e03a NAME "ILACME CAD${padding}" TYPE SHA1)
string(REGEX REPLACE "\r?\n" "|" out "${out}")
if(NOT out STREQUAL "List,Name,Address,City,State,Zip,Attention,Phone,Fax,Misc,LastSent,Status,Id|IL,ACME CAD,,,,,,,,,,N,urn:uuid:${id}|")
  message(FATAL_ERROR "the unpacked export wrote: ${out}")
endif()

# The demo's sample shops come with the program: the very files mkdemo
# makes, and a second demo into the same directory writes nothing.
file(MAKE_DIRECTORY ${SCRATCH}/demo)
run(${SCRATCH}/root/usr/bin/vocatrek demo -d ${SCRATCH}/demo)
if(NOT out STREQUAL "the demo's 275 shops written to 8 state files in ${SCRATCH}/demo\n")
  message(FATAL_ERROR "the unpacked demo said: ${out}")
endif()
run(${BUILD}/bin/mkdemo ${SCRATCH}/mkdemo)
file(GLOB made RELATIVE ${SCRATCH}/mkdemo ${SCRATCH}/mkdemo/*)
file(GLOB written RELATIVE ${SCRATCH}/demo ${SCRATCH}/demo/*)
if(NOT made STREQUAL written)
  message(FATAL_ERROR "demo wrote ${written}, mkdemo makes ${made}")
endif()
foreach(name ${made})
  run(${CMAKE_COMMAND} -E compare_files ${SCRATCH}/demo/${name} ${SCRATCH}/mkdemo/${name})
endforeach()
execute_process(COMMAND ${SCRATCH}/root/usr/bin/vocatrek demo -d ${SCRATCH}/demo RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT out STREQUAL "" OR NOT err MATCHES "^vocatrek: nothing written: [^\n]*\n$")
  message(FATAL_ERROR "a second demo ended with ${status}, said: ${out}${err}")
endif()

# Hardened as the distribution builds its own programs, and stripped.
foreach(program vocatrek VOCATREK.OVL)
  set(binary ${SCRATCH}/root/usr/lib/vocatrek/${program})
  run(readelf --wide --file-header --program-headers --dynamic --section-headers --dyn-syms ${binary})
  set(elf "${out}")
  string(REGEX MATCH "\\(FLAGS\\)[ ]+BIND_NOW" bind_now "${elf}")
  string(REGEX MATCH "\\(FLAGS_1\\)[ ]+Flags: NOW PIE" now_pie "${elf}")
  string(REGEX MATCH "GNU_RELRO" relro "${elf}")
  string(REGEX MATCH "Type:[ ]+DYN" pie "${elf}")
  string(REGEX MATCHALL "__[a-z0-9_]+_chk@" fortified "${elf}")
  list(REMOVE_DUPLICATES fortified)
  list(FILTER fortified EXCLUDE REGEX "^__stack_chk")
  string(REGEX MATCH "__stack_chk_fail" stack_protector "${elf}")
  foreach(check bind_now now_pie relro pie fortified stack_protector)
    if("${${check}}" STREQUAL "")
      message(FATAL_ERROR "${program} lacks ${check} (readelf):\n${elf}")
    endif()
  endforeach()
  foreach(section .comment .symtab)
    string(FIND "${elf}" " ${section} " at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${program} still has its ${section} section:\n${elf}")
    endif()
  endforeach()
  message(STATUS "${program}: ${bind_now}, ${now_pie}, ${relro}, fortified ${fortified}, ${stack_protector}")
endforeach()

# No error or warning; the hardening and stripping tags gone. The spelling
# tags left stay: three point at the system's own texts ("Infomation" and
# the like), and "mor more" is a false match in the machine code that
# makes the text " more".
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is needed for the package test: apt-get install lintian")
endif()
execute_process(COMMAND ${LINTIAN} --display-info --fail-on error,warning ${deb}
                RESULT_VARIABLE status OUTPUT_VARIABLE tags ERROR_VARIABLE lintian_err)
message(STATUS "lintian:\n${tags}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian found errors or warnings (${status}):\n${tags}${lintian_err}")
endif()
foreach(tag hardening-no-bindnow hardening-no-fortify-functions hardening-no-relro
            binary-has-unneeded-section unstripped-binary-or-object)
  string(FIND "${tags}" "${tag}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "lintian still says ${tag}:\n${tags}")
  endif()
endforeach()
message(STATUS "${deb}: files, dependencies, version, export, hardening and lintian as expected")
