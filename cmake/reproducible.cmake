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

# Seconds since 1970 of a changelog trailer's date ("Wed, 30 Dec 2026
# 12:00:00 +0000"), into out_var; empty if it is not one.
function(project1_rfc2822_to_epoch date out_var)
  set(${out_var} "" PARENT_SCOPE)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT date MATCHES
      "([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])")
    return()
  endif()
  set(index 1)
  foreach(field IN ITEMS day month_name year hour minute second zone_sign zone_hours zone_minutes)
    set(${field} "${CMAKE_MATCH_${index}}")
    math(EXPR index "${index} + 1")
  endforeach()
  # Without their leading zeros, which math() would take for octal.
  foreach(field day hour minute second zone_hours zone_minutes)
    string(REGEX REPLACE "^0(.)" "\\1" ${field} "${${field}}")
  endforeach()
  list(FIND months "${month_name}" month)
  if(month LESS 0)
    return()
  endif()
  math(EXPR month "${month} + 1")
  # Days since 1970-01-01 of a date of the proleptic Gregorian calendar
  # (the civil-from-days algorithm, run backwards).
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR shifted_month "${month} + 9")
  else()
    math(EXPR shifted_month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
    "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  math(EXPR zone "${zone_hours} * 3600 + ${zone_minutes} * 60")
  if(zone_sign STREQUAL "-")
    math(EXPR zone "0 - ${zone}")
  endif()
  math(EXPR epoch "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second} - ${zone}")
  set(${out_var} ${epoch} PARENT_SCOPE)
endfunction()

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

  # The first trailer line is the latest entry's.
  file(STRINGS ${source_dir}/packaging/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
  project1_rfc2822_to_epoch("${trailer}" epoch)
  if(epoch STREQUAL "")
    message(FATAL_ERROR "No date in the latest entry of ${source_dir}/packaging/changelog")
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
