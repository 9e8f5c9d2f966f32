# Reproducible builds: the same sources give the same bytes, whatever folder
# they are built in and whenever.
#
#   PROJECT1_SOURCE_DATE_EPOCH   the time every time stamp of the build is set
#                                to, in seconds since 1970: SOURCE_DATE_EPOCH
#                                from the environment when it is set (as
#                                distributions' build systems do), else the
#                                date of the commit the sources were checked
#                                out at, else (sources without git) the date
#                                of the changelog's latest entry, as dpkg
#                                takes it.
#
# The build's own steps (the Qt resource compiler, the packages' scripts) get
# it as SOURCE_DATE_EPOCH, and cpack (project1_reproducible_cpack_config) too.
# The compilers map the source and build folders to fixed names in debugging
# information and in __FILE__, and the Windows linker writes no time stamp.
#
# The epoch can be worked out by itself as a script, for checking it:
#   cmake -DSOURCE_DIR=DIR -P cmake/reproducible.cmake    prints it

# The epoch of the sources in source_dir, into out_var, and in out_from what
# it came from (environment, git, changelog).
function(project1_source_date_epoch source_dir out_var out_from)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}', not a number of seconds")
    endif()
    set(${out_var} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    set(${out_from} "the environment" PARENT_SCOPE)
    return()
  endif()

  # Only a repository whose top is the source folder itself: sources
  # unpacked somewhere inside another repository take the changelog's date.
  find_program(PROJECT1_GIT git)
  mark_as_advanced(PROJECT1_GIT)
  if(PROJECT1_GIT)
    execute_process(COMMAND ${PROJECT1_GIT} -C ${source_dir} rev-parse --show-toplevel
      RESULT_VARIABLE result OUTPUT_VARIABLE top ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(result EQUAL 0)
      file(REAL_PATH "${top}" top)
      file(REAL_PATH "${source_dir}" real_source_dir)
    endif()
    if(result EQUAL 0 AND top STREQUAL real_source_dir)
      execute_process(COMMAND ${PROJECT1_GIT} -C ${source_dir} log -1 --format=%ct
        RESULT_VARIABLE result OUTPUT_VARIABLE epoch ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(result EQUAL 0 AND epoch MATCHES "^[0-9]+$")
        set(${out_var} ${epoch} PARENT_SCOPE)
        set(${out_from} "the commit's date" PARENT_SCOPE)
        return()
      endif()
    endif()
  endif()

  # The latest entry's date, as dpkg reads it (dpkg-dev).
  find_program(PROJECT1_DPKG_PARSECHANGELOG dpkg-parsechangelog)
  mark_as_advanced(PROJECT1_DPKG_PARSECHANGELOG)
  if(NOT PROJECT1_DPKG_PARSECHANGELOG)
    message(FATAL_ERROR "Sources without git are dated by their changelog, which needs "
      "dpkg-parsechangelog (Debian package dpkg-dev), or set SOURCE_DATE_EPOCH")
  endif()
  execute_process(COMMAND ${PROJECT1_DPKG_PARSECHANGELOG}
      -l ${source_dir}/packaging/changelog -STimestamp
    RESULT_VARIABLE result OUTPUT_VARIABLE epoch ERROR_VARIABLE errors
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No date in the latest entry of ${source_dir}/packaging/changelog\n${errors}")
  endif()
  set(${out_var} ${epoch} PARENT_SCOPE)
  set(${out_from} "the changelog's latest entry" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  project1_source_date_epoch("${SOURCE_DIR}" epoch from)
  message("${epoch} ${from}")
  return()
endif()

project1_source_date_epoch(${PROJECT_SOURCE_DIR} PROJECT1_SOURCE_DATE_EPOCH epoch_from)
message(STATUS "Time stamps of the build: ${PROJECT1_SOURCE_DATE_EPOCH}, from ${epoch_from}")
# A new commit or checkout configures again, for the new date.
if(epoch_from STREQUAL "the commit's date")
  foreach(name HEAD logs/HEAD)
    execute_process(COMMAND ${PROJECT1_GIT} -C ${PROJECT_SOURCE_DIR} rev-parse --git-path ${name}
      OUTPUT_VARIABLE path ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    if(EXISTS ${path})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    endif()
  endforeach()
endif()

# Custom commands (rcc, the packages' scripts) run with it.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
  "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${PROJECT1_SOURCE_DATE_EPOCH}")

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # The build folder after the source folder: where it lies inside the
  # source folder, the later, longer prefix is the one that applies.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
  if(WIN32)
    add_link_options(LINKER:--no-insert-timestamp)
  endif()
endif()

# A cpack configuration file that sets SOURCE_DATE_EPOCH for the archives'
# time stamps, unless the one running cpack set it, and the time zone to UTC
# (a .zip's member times are local times): into out_var, for
# CPACK_PROJECT_CONFIG_FILE.
function(project1_reproducible_cpack_config out_var)
  set(config ${CMAKE_CURRENT_BINARY_DIR}/CPackReproducible.cmake)
  file(CONFIGURE OUTPUT ${config} CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} @PROJECT1_SOURCE_DATE_EPOCH@)
endif()
set(ENV{TZ} UTC)
]] @ONLY)
  set(${out_var} ${config} PARENT_SCOPE)
endfunction()
