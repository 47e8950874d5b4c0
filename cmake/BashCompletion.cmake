# Writes the bash completion of vocatrek as the program makes it from its
# table of commands, so the installed script and the commands never part.
#
#   cmake -DPROGRAM=<vocatrek> -DOUTPUT=<file> -P BashCompletion.cmake
execute_process(COMMAND ${PROGRAM} --bash-completion OUTPUT_FILE ${OUTPUT}.new RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.new)
  message(FATAL_ERROR "${PROGRAM} --bash-completion failed: ${result}")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
