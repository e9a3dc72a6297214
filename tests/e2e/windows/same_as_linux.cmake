# Runs a scenario's gpsimport commands with the Linux program and with the Windows one through
# EMULATOR, and fails unless both do the same: each command ends with the same status, which the
# scenario gives for the first, and writes the same standard output and messages, and both leave
# the same files, each equal to the other's (same_output.py says how).
#   cmake -DEMULATOR=wine -DWINDOWS_HOST=... -DLINUX_HOST=... -DPYTHON=... -DOUTPUT_DIR=...
#         -DCOMMANDS="STATUS;ARGS...[;THEN;STATUS;ARGS...]..." [-DWINDOWS_ARGS=...] -P same_as_linux.cmake
# Each program runs in a folder of its own, OUTPUT_DIR/linux or OUTPUT_DIR/windows, made anew:
# the files the commands name there, given as relative names, are named alike by both programs in
# their messages and documents. WINDOWS_ARGS are given to each of gpsimport.exe's commands.
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${LINUX_HOST}")
  message(FATAL_ERROR "no Linux gpsimport at \"${LINUX_HOST}\": build the default preset first")
endif()
foreach(platform linux windows)
  file(REMOVE_RECURSE ${OUTPUT_DIR}/${platform})
  file(MAKE_DIRECTORY ${OUTPUT_DIR}/${platform})
endforeach()

# Fails unless same_output.py finds the two files alike; `what` names them for a person.
function(expect_same what linux_file windows_file)
  execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/same_output.py ${ARGN} ${linux_file} ${windows_file}
                  OUTPUT_VARIABLE differences RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${what} differ (kept in ${OUTPUT_DIR}):\n${differences}")
  endif()
endfunction()

# Runs one program's command in its folder; its output goes to files beside that folder.
function(run_host platform step)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${OUTPUT_DIR}/${platform} INPUT_FILE /dev/null
                  OUTPUT_FILE ${OUTPUT_DIR}/${platform}.${step}.out ERROR_FILE ${OUTPUT_DIR}/${platform}.${step}.err
                  RESULT_VARIABLE status)
  set(${platform}_status ${status} PARENT_SCOPE)
endfunction()

# One command of the scenario: ARGN is its status on Linux, then its arguments.
function(run_command step)
  list(POP_FRONT ARGN status)
  run_host(linux ${step} ${LINUX_HOST} ${ARGN})
  run_host(windows ${step} ${EMULATOR} ${WINDOWS_HOST} ${ARGN} ${WINDOWS_ARGS})
  list(JOIN ARGN " " command)
  if(NOT linux_status STREQUAL status)
    file(READ ${OUTPUT_DIR}/linux.${step}.err linux_err)
    message(FATAL_ERROR "`gpsimport ${command}` ended with ${linux_status} on Linux, not ${status}:\n${linux_err}")
  endif()
  if(NOT windows_status STREQUAL linux_status)
    file(READ ${OUTPUT_DIR}/windows.${step}.err windows_err)
    message(FATAL_ERROR "`gpsimport ${command}` ended with ${windows_status} on Windows, ${linux_status} on Linux:\n"
            "${windows_err}")
  endif()
  expect_same("the standard outputs of `gpsimport ${command}`" ${OUTPUT_DIR}/linux.${step}.out
              ${OUTPUT_DIR}/windows.${step}.out)
  expect_same("the messages of `gpsimport ${command}`" ${OUTPUT_DIR}/linux.${step}.err
              ${OUTPUT_DIR}/windows.${step}.err --messages)
endfunction()

set(step 1)
set(command "")
foreach(arg IN LISTS COMMANDS ITEMS THEN)
  if(arg STREQUAL "THEN")
    run_command(${step} ${command})
    math(EXPR step "${step} + 1")
    set(command "")
  else()
    list(APPEND command "${arg}")
  endif()
endforeach()

# Every file either program left: the same names, each file alike.
foreach(platform linux windows)
  file(GLOB_RECURSE ${platform}_files LIST_DIRECTORIES true RELATIVE ${OUTPUT_DIR}/${platform} ${OUTPUT_DIR}/${platform}/*)
  list(SORT ${platform}_files)
endforeach()
if(NOT linux_files STREQUAL windows_files)
  message(FATAL_ERROR "the programs left different files (kept in ${OUTPUT_DIR})\nLinux: ${linux_files}\n"
          "Windows: ${windows_files}")
endif()
foreach(file IN LISTS linux_files)
  if(NOT IS_DIRECTORY ${OUTPUT_DIR}/linux/${file})
    expect_same("the files ${file}" ${OUTPUT_DIR}/linux/${file} ${OUTPUT_DIR}/windows/${file})
  endif()
endforeach()
