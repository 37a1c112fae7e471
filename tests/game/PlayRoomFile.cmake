# cmake -DROOMGEN=<exe> -DGAME=<exe> -DFILE=<path> -P PlayRoomFile.cmake
# Stores a generated room in a file and lets the autoplayer play it from
# there with --room; passes when it escapes.
execute_process(COMMAND ${ROOMGEN} --level 2 --seed 11 --format json OUTPUT_FILE ${FILE}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "roomgen failed: ${status}")
endif()
execute_process(COMMAND ${GAME} --autoplay --headless --room ${FILE} RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0 OR NOT out MATCHES "escaped level")
  message(FATAL_ERROR "the room from ${FILE} was not escaped (exit status ${status})")
endif()
