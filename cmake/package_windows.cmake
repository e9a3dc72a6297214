# The Windows packages, made by `cpack` in a Windows build folder: an NSIS installer and a plain zip
# of the same files, those that the install rules put in one folder, all that the programs load.
# On Windows the host, the plug-in, its help page and the DLLs they load sit side by side in the
# folder installed to, as the hosts expect their plug-ins.
set(CMAKE_INSTALL_BINDIR .)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_STRIP_FILES ON)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_REGISTRY_VIEW 64)
else()
  set(CPACK_SYSTEM_NAME win32)
  set(CPACK_NSIS_REGISTRY_VIEW 32)
endif()
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${PROJECT_NAME})
set(CPACK_NSIS_DISPLAY_NAME ${PROJECT_NAME})
# The installer's script, in place of CPack's own.
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows)
include(CPack)
