# Compresses one file as Debian wants documentation compressed: gzip -9,
# no name or time stamp inside, so the bytes depend on the input alone.
#
#   cmake -DINPUT=<file> -DOUTPUT=<file.gz> -P Gzip.cmake
execute_process(COMMAND gzip -9 -n -c ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip ${INPUT} failed: ${result}")
endif()
