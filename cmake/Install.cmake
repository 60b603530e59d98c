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

# The Python package, placed so that `import kelto_imageproc` works with
# <prefix>/${KELTO_PYTHON_INSTALL_DIR} on PYTHONPATH. The generated _installed.py
# tells the package where the library lies, relative to itself.
set(KELTO_PYTHON_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/python" CACHE STRING
  "Folder below the prefix for the Python package kelto_imageproc")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/python/kelto_imageproc
  DESTINATION ${KELTO_PYTHON_INSTALL_DIR} PATTERN __pycache__ EXCLUDE)
if(WIN32)
  set(KELTO_LIBRARY_INSTALL_DIR ${CMAKE_INSTALL_BINDIR})
else()
  set(KELTO_LIBRARY_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR})
endif()
file(RELATIVE_PATH KELTO_PACKAGE_TO_LIBRARY
  ${CMAKE_INSTALL_PREFIX}/${KELTO_PYTHON_INSTALL_DIR}/kelto_imageproc
  ${CMAKE_INSTALL_PREFIX}/${KELTO_LIBRARY_INSTALL_DIR})
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/python/_installed.py
  CONTENT "# Written by the build: the library's folder relative to this package.\nLIBRARY_DIR = \"@KELTO_PACKAGE_TO_LIBRARY@\"\n"
  @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/python/_installed.py
  DESTINATION ${KELTO_PYTHON_INSTALL_DIR}/kelto_imageproc)
