# The MinGW runtime DLLs beside the programs and libraries that need them, in the build tree and
# once installed. Every module shares one copy of the C++ runtime: an exception thrown in one
# module and caught in another (the framework's, the host library's, a stream's through the
# plug-in) terminates the program when each module has a static runtime of its own.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(mingw_unwinder libgcc_s_dw2-1.dll)
else()
  set(mingw_unwinder libgcc_s_seh-1.dll)
endif()
foreach(dll ${mingw_unwinder} libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "The MinGW runtime library ${dll} was not found by ${CMAKE_CXX_COMPILER}")
  endif()
  # Copied without their symbols, which nobody debugs them with here: libstdc++ is 21 MB with
  # them, about 2 MB without.
  set(stripped ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll})
  if(NOT EXISTS ${stripped} OR ${dll_path} IS_NEWER_THAN ${stripped})
    file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${stripped} ${dll_path} COMMAND_ERROR_IS_FATAL ANY)
  endif()
  install(FILES ${stripped} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
