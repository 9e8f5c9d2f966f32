# SHA256SUMS beside the packages, in the format of sha256sum, so that
#   sha256sum -c SHA256SUMS
# in that folder checks them. A package made again replaces its line; the
# lines of the other packages there stay, as long as their files do.
#
# As a script, after a package was made:
#   cmake -DFILES=PACKAGE[;PACKAGE...] -P cmake/sha256sums.cmake    (one folder)
# As one of cpack's CPACK_POST_BUILD_SCRIPTS it takes the packages cpack made
# (CPACK_PACKAGE_FILES); project1_package_checksums() in a CMakeLists.txt
# sets that up.

cmake_policy(VERSION 3.25)

# The packages' lines in DIR/SHA256SUMS; each file's name there is its own,
# wherever it lies now (cpack makes its packages in a folder of its own and
# copies them to DIR after the scripts).
function(project1_write_sha256sums files dir)
  set(names)
  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    list(APPEND names "${name}")
  endforeach()
  # Lines by name: "NAME<tab>HASH", sorted below.
  set(entries)
  set(sums "${dir}/SHA256SUMS")
  if(EXISTS "${sums}")
    file(STRINGS "${sums}" lines)
    foreach(line IN LISTS lines)
      if(line MATCHES "^([0-9a-f]+)  (.+)$")
        set(name "${CMAKE_MATCH_2}")
        if(NOT name IN_LIST names AND EXISTS "${dir}/${name}")
          list(APPEND entries "${name}\t${CMAKE_MATCH_1}")
        endif()
      endif()
    endforeach()
  endif()
  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    file(SHA256 "${file}" hash)
    list(APPEND entries "${name}\t${hash}")
  endforeach()
  list(SORT entries)
  set(text "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^(.+)\t([0-9a-f]+)$" "\\2  \\1" line "${entry}")
    string(APPEND text "${line}\n")
  endforeach()
  file(WRITE "${sums}.part" "${text}")
  file(RENAME "${sums}.part" "${sums}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT FILES)
    message(FATAL_ERROR "sha256sums.cmake: FILES is not set")
  endif()
  list(GET FILES 0 first)
  get_filename_component(dir "${first}" DIRECTORY)
  project1_write_sha256sums("${FILES}" "${dir}")
  return()
endif()
if(CPACK_PACKAGE_FILES)
  # Run by cpack after it made its packages.
  project1_write_sha256sums("${CPACK_PACKAGE_FILES}" "${CPACK_PACKAGE_DIRECTORY}")
  return()
endif()

# In a CMakeLists.txt, before include(CPack): cpack writes the checksums of
# what it makes.
set(PROJECT1_SHA256SUMS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")
macro(project1_package_checksums)
  list(APPEND CPACK_POST_BUILD_SCRIPTS "${PROJECT1_SHA256SUMS_SCRIPT}")
endmacro()
