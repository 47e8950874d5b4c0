# Fails, naming file and line, when a source file of a layer includes a
# header of a layer it may not see:
#
#   cmake -DTREE=<source tree> -P CheckLayers.cmake
#
# What each folder may include besides itself (a folder, or one file of
# it). The build enforces the same through each library's include root;
# this check says it in one table and also covers files the build does
# not compile on this machine.
set(allowed_text     "")
set(allowed_platform "text")
set(allowed_store    "text;platform/FatalError.h")
set(allowed_pdf      "text")
set(allowed_tui      "platform;text")
set(allowed_app      "tui;store;pdf;platform;text")
set(allowed_cli      "store;pdf;platform;text")
set(allowed_launcher "cli;tui;store;pdf;platform;text")
set(allowed_tools    "store;platform;text")
set(layers text platform store pdf tui app cli launcher tools)

# The unit tests of a layer (tests/unit/<layer>/) see what their layer
# sees, their layer itself, and the tests' support.
foreach(layer ${layers})
  set(allowed_tests/unit/${layer} "${layer};${allowed_${layer}};tests")
endforeach()
set(folders ${layers})
foreach(layer ${layers})
  list(APPEND folders tests/unit/${layer})
endforeach()

set(problems "")
foreach(layer ${folders})
  file(GLOB_RECURSE sources ${TREE}/${layer}/*.h ${TREE}/${layer}/*.cpp ${TREE}/${layer}/*.inc)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      string(REGEX REPLACE "/.*" "" folder "${header}")
      list(FIND layers ${folder} is_layer)
      if(is_layer EQUAL -1 OR folder STREQUAL layer)
        continue()
      endif()
      list(FIND allowed_${layer} ${folder} folder_ok)
      list(FIND allowed_${layer} ${header} file_ok)
      if(folder_ok EQUAL -1 AND file_ok EQUAL -1)
        file(RELATIVE_PATH name ${TREE} ${source})
        string(APPEND problems "  ${name} includes ${header}: ${layer}/ may not see ${folder}/\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "includes from above their layer:\n${problems}")
endif()
message(STATUS "every include stays within its layer and those below")
