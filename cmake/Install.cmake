# Installs the shared library with its versioned soname, the public header, a
# pkg-config file and a CMake package giving Kelto_ImageProc::Kelto_ImageProc.
include(CMakePackageConfigHelpers)

install(TARGETS Kelto_ImageProc EXPORT Kelto_ImageProcTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/Kelto_ImageProc.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT Kelto_ImageProcTargets
  NAMESPACE Kelto_ImageProc::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Kelto_ImageProc)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/Kelto_ImageProcConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/Kelto_ImageProcConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Kelto_ImageProc)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/Kelto_ImageProcConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/Kelto_ImageProcConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/Kelto_ImageProcConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Kelto_ImageProc)

# Relative to the .pc file itself, so the installed tree can be moved.
file(RELATIVE_PATH KELTO_PC_TO_PREFIX
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/Kelto_ImageProc.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/Kelto_ImageProc.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/Kelto_ImageProc.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
