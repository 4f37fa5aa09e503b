# Installs the library, its headers and a package config, so that after
# `cmake --install` another project finds it with find_package(vytoolkit)
# and links vy::toolkit.
include(CMakePackageConfigHelpers)

set(VY_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vytoolkit)

install(TARGETS vytoolkit vytoolkit_core EXPORT vytoolkitTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/toolkit
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h"
  PATTERN "internal" EXCLUDE)
install(EXPORT vytoolkitTargets
  NAMESPACE vy::
  DESTINATION ${VY_PACKAGE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vytoolkitConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/vytoolkitConfig.cmake
  INSTALL_DESTINATION ${VY_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/vytoolkitConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/vytoolkitConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/vytoolkitConfigVersion.cmake
  DESTINATION ${VY_PACKAGE_DIR})
