# The layers of the system and what each may see. Every library target
# gets an include root of its own in the build tree that holds links to
# its own folder and to nothing else; linking a lower layer adds that
# layer's root. So `#include "app/Viewer.h"` compiles in app/ and fails in
# tui/, and a wrong dependency is a compile error, not a review comment.
#
#   vocatrek_include_root(<target> <item>...)
#
# Each item is a folder of the source tree ("store") or one file of it
# ("platform/FatalError.h"), seen under the same path.
function(vocatrek_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  foreach(item ${ARGN})
    set(link ${root}/${item})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${link})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${item} ${link} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# The list's compile date, for the two programs that show or print it.
function(vocatrek_list_date target)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()
