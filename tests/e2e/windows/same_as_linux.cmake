# Runs `gpsimport import ARGS... --format csv` with the Linux program and with the Windows one
# through EMULATOR, which is also given WINDOWS_ARGS, and fails unless both end with STATUS,
# write the same rows, byte for byte, and the same messages.
#   cmake -DEMULATOR=wine -DWINDOWS_HOST=... -DLINUX_HOST=... -DSTATUS=N -DARGS=... [-DWINDOWS_ARGS=...]
#         -DOUTPUT_DIR=... -P same_as_linux.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${LINUX_HOST}")
  message(FATAL_ERROR "no Linux gpsimport at \"${LINUX_HOST}\": build the default preset first")
endif()
file(MAKE_DIRECTORY ${OUTPUT_DIR})

# Runs one program; its output goes to files, compared as bytes.
function(run_host platform)
  execute_process(COMMAND ${ARGN} --format csv
                  INPUT_FILE /dev/null OUTPUT_FILE ${OUTPUT_DIR}/${platform}.csv ERROR_FILE ${OUTPUT_DIR}/${platform}.err
                  RESULT_VARIABLE status)
  set(${platform}_status ${status} PARENT_SCOPE)
endfunction()
run_host(linux ${LINUX_HOST} import ${ARGS})
run_host(windows ${EMULATOR} ${WINDOWS_HOST} import ${ARGS} ${WINDOWS_ARGS})

file(READ ${OUTPUT_DIR}/linux.err linux_err)
file(READ ${OUTPUT_DIR}/windows.err windows_err)
if(NOT linux_status STREQUAL STATUS)
  message(FATAL_ERROR "the Linux gpsimport ended with ${linux_status}, not ${STATUS}:\n${linux_err}")
endif()
if(NOT windows_status STREQUAL linux_status)
  message(FATAL_ERROR "gpsimport.exe ended with ${windows_status}, the Linux gpsimport with ${linux_status}:\n${windows_err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT_DIR}/linux.csv ${OUTPUT_DIR}/windows.csv
                RESULT_VARIABLE differ)
if(differ)
  file(READ ${OUTPUT_DIR}/linux.csv linux_csv)
  file(READ ${OUTPUT_DIR}/windows.csv windows_csv)
  message(FATAL_ERROR "the rows differ (kept in ${OUTPUT_DIR})\nLinux:\n${linux_csv}\nWindows:\n${windows_csv}")
endif()
# The messages are text for a person, written with Windows' line ends there.
string(REPLACE "\r\n" "\n" windows_err "${windows_err}")
if(NOT windows_err STREQUAL linux_err)
  message(FATAL_ERROR "the messages differ\nLinux:\n${linux_err}\nWindows:\n${windows_err}")
endif()
