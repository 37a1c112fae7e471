# cmake -DBUILD=<build folder> -DWORK=<scratch folder> -DVERSION=<x.y.z>
#       [-DXVFB_RUN=<xvfb-run>] -P InstallTest.cmake
# Installs the build into a prefix, moves the prefix elsewhere, and runs the
# installed programs from a third folder: they must find their content under
# the moved prefix, not in the source tree they were built from.
function(run)
  cmake_parse_arguments(ARG "" "EXPECT;FORBID" "COMMAND" ${ARGN})
  execute_process(COMMAND ${ARG_COMMAND} WORKING_DIRECTORY "${WORK}/elsewhere"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(fault "")
  if(NOT status EQUAL 0)
    set(fault "exit status ${status}")
  elseif(DEFINED ARG_EXPECT AND NOT "${out}${err}" MATCHES "${ARG_EXPECT}")
    set(fault "output does not match: ${ARG_EXPECT}")
  elseif(DEFINED ARG_FORBID AND "${out}${err}" MATCHES "${ARG_FORBID}")
    set(fault "output matches what it must not: ${ARG_FORBID}")
  endif()
  string(SUBSTRING "${out}${err}" 0 3000 shown)
  message("$ ${ARG_COMMAND}\n${shown}")
  if(fault)
    message(FATAL_ERROR "${fault}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}/installed"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status})")
endif()
file(RENAME "${WORK}/installed" "${WORK}/moved")
set(prefix "${WORK}/moved")
file(MAKE_DIRECTORY "${WORK}/elsewhere")

foreach(file bin/roomgen share/escape-room/Data/masterJson.json
             share/applications/escape-room.desktop
             share/icons/hicolor/scalable/apps/escape-room.svg)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" content "${prefix}/share/escape-room")
run(COMMAND "${prefix}/bin/roomgen" --version
    EXPECT "^roomgen ${VERSION}\ncontent folder: ${content}\n$")
run(COMMAND "${prefix}/bin/roomgen" --level 5 --seed 3 --count 2 --check
    EXPECT "checked 2 room\\(s\\): 0 with problems")

if(EXISTS "${BUILD}/src/app/escape-room")
  run(COMMAND "${prefix}/bin/escape-room" --version
      EXPECT "^escape-room ${VERSION}\ncontent folder: ${content}\n$")
  if(DEFINED XVFB_RUN)
    run(COMMAND "${XVFB_RUN}" -a -s "-screen 0 1280x1400x24" "${prefix}/bin/escape-room" --frames 10 --hidden --mute
                --screenshot "${WORK}/elsewhere/shot.png"
        FORBID "\\[error\\]|not found")
    if(NOT EXISTS "${WORK}/elsewhere/shot.png")
      message(FATAL_ERROR "the installed game wrote no screenshot")
    endif()
  endif()
endif()
file(REMOVE_RECURSE "${WORK}")
