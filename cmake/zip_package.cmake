# project1_zip_package(SUFFIX VENDOR): the .zip of what the build installs
# (component PROJECT1_INSTALL_COMPONENT), <command>-<version>-SUFFIX.zip, its
# members dated at the build's time stamp, with SHA256SUMS beside it. A macro:
# CPack reads its variables in the calling folder's scope.
include(${CMAKE_CURRENT_LIST_DIR}/sha256sums.cmake)

macro(project1_zip_package suffix vendor)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME ${PROJECT1_COMMAND})
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "${vendor}")
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT1_COMMAND}-${PROJECT_VERSION}-${suffix})
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};${PROJECT1_INSTALL_COMPONENT};/")
  project1_reproducible_cpack_config(CPACK_PROJECT_CONFIG_FILE)
  project1_package_checksums()
  include(CPack)
endmacro()
