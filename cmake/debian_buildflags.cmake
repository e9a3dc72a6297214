# The release build, from which the Debian package is made, compiles and links with Debian's
# hardening flags (stack protector, fortified functions, read-only relocations bound at start).
# They are asked of dpkg-buildflags, so that they are the ones this Debian release chooses; other
# builds keep the flags they have, since the sanitizers and the fuzzer do not mix with them.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  return()
endif()

# Asks for one set of flags, with every hardening feature on (bind-now is not on by default).
function(debian_buildflags name result)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${name}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${result} "${flags}" PARENT_SCOPE)
endfunction()

debian_buildflags(CXXFLAGS cxx_flags)
debian_buildflags(CPPFLAGS cpp_flags)
debian_buildflags(LDFLAGS linker_flags)
# Placed before the build type's own flags, whose -O3 still stands over Debian's -O2.
string(PREPEND CMAKE_CXX_FLAGS "${cxx_flags} ${cpp_flags} ")
foreach(kind EXE SHARED MODULE)
  string(PREPEND CMAKE_${kind}_LINKER_FLAGS "${linker_flags} ")
endforeach()
