# The warnings every target of the project is built with, and -Werror
# when VOCATREK_WERROR is on (the test build). Set on each target of the
# project, not for the whole directory tree, so that code the build takes
# from elsewhere keeps its own flags.
#
#   vocatrek_warnings(<target>)
function(vocatrek_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wpedantic)
  if(VOCATREK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 gives false -Wrestrict warnings inside the std::string copies it
  # inlines at -O2 and -O3 (a known fault of that release); they say
  # nothing about this code, so that one warning is off for GCC 12 only.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # For C++, GCC's -Wconversion leaves out signedness; clang's takes it
  # in (hundreds of int indexes into std::array in the fuzz build). The
  # two compilers are held to the same checks.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-sign-conversion)
  endif()
endfunction()
