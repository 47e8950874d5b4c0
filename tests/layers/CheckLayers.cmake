# Fails, naming file and line, when a source file of a layer includes a
# header of a layer it may not see:
#
#   cmake -DTREE=<source tree> -P CheckLayers.cmake
#
# What each folder may include besides itself (a folder, or one file of
# it). The build enforces the same through each library's include root;
# this check says it in one table and also covers files the build does
# not compile on this machine.
set(allowed_platform "")
set(allowed_store    "platform/FatalError.h;platform/Cp437.h")
set(allowed_tui      "platform")
set(allowed_pdf      "")
set(allowed_app      "tui;store;pdf;platform")
set(allowed_cli      "store;pdf;platform")
set(allowed_launcher "cli;tui;store;pdf;platform")
set(allowed_tools    "store;platform")
set(layers platform store pdf tui app cli launcher tools)

set(problems "")
foreach(layer ${layers})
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
