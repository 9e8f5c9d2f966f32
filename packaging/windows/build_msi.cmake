# Builds the .msi from the configured .wxs (cmake -P, from the custom command
# in CMakeLists.txt):
#   cmake -DWIXL=... -DMSIBUILD=... -DMSIINFO=... -DWXS=... -DOUTPUT=...
#         -DNAME=... -DSHORT_NAME=... -DCODEPAGE=... -DLANGUAGE=...
#         -DFILES=SOURCE|STAGED;... -DCONTENT=FILE;... -DUPGRADE_CODE=...
#         -DEPOCH=... [-DFAKETIME=...] -DTOUCH=... -DSHA256SUMS=... -P build_msi.cmake
# The same inputs make the same package, byte for byte: the files the cabinet
# holds (FILES, each copied from SOURCE to STAGED, where the .wxs finds it)
# carry the time EPOCH, wixl runs under faketime at that time (it dates the
# summary information with the clock), and the package code is made from
# the package's contents (CONTENT: the .wxs and every file it takes in, with
# what this script changes), so that the same package keeps its code and
# packages that differ have different ones, as Windows Installer requires. Then the package's line in SHA256SUMS beside it is written anew.
# wixl makes the package with the product and the shortcut named in Latin
# letters. The database then gets the code page CODEPAGE, the product name
# NAME and the shortcut the file name SHORT_NAME|NAME (8.3 name, long name),
# all read back from the tables before the package is put in place.
foreach(var WIXL MSIBUILD MSIINFO WXS OUTPUT NAME SHORT_NAME CODEPAGE LANGUAGE FILES CONTENT
    UPGRADE_CODE EPOCH TOUCH SHA256SUMS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "build_msi.cmake: ${var} is not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${result}):\n${out}${err}")
  endif()
endfunction()

function(table name out_var)
  execute_process(COMMAND ${MSIINFO} export ${package} ${name}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "msiinfo export ${package} ${name} failed (${result}):\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

set(package ${OUTPUT}.part)
file(REMOVE ${package})

foreach(pair IN LISTS FILES)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 staged)
  file(COPY_FILE ${source} ${staged})
  run(${TOUCH} -d @${EPOCH} ${staged})
endforeach()

set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
string(TIMESTAMP clock "%Y-%m-%d %H:%M:%S" UTC)
if(FAKETIME)
  # The clock stands still at EPOCH; file times are left as they are.
  set(wixl_launcher ${CMAKE_COMMAND} -E env TZ=UTC NO_FAKE_STAT=1 ${FAKETIME} -f "${clock}")
else()
  message(WARNING "faketime (Debian: faketime) not found: the package is dated now, "
    "and two builds of it differ")
endif()
run(${wixl_launcher} ${WIXL} --arch x64 --output ${package} ${WXS})

# What this script puts in afterwards, and the script itself, count too.
set(content_hashes "${NAME}|${SHORT_NAME}|${CODEPAGE}|${LANGUAGE}\n")
foreach(file IN LISTS CONTENT CMAKE_CURRENT_LIST_FILE)
  file(SHA256 ${file} hash)
  string(APPEND content_hashes "${hash}\n")
endforeach()
string(SHA256 content_hash "${content_hashes}")
string(UUID package_code NAMESPACE ${UPGRADE_CODE} NAME "package ${content_hash}" TYPE SHA1 UPPER)

# The code page first: strings put in after it are stored in it.
get_filename_component(work ${OUTPUT} DIRECTORY)
set(codepage_table ${work}/_ForceCodepage.idt)
file(WRITE ${codepage_table} "\r\n\r\n${CODEPAGE}\t_ForceCodepage\r\n")
run(${MSIBUILD} ${package} -i ${codepage_table})
file(REMOVE ${codepage_table})
run(${MSIBUILD} ${package}
  -q "UPDATE `Property` SET `Value` = '${NAME}' WHERE `Property` = 'ProductName'"
  -q "UPDATE `Shortcut` SET `Name` = '${SHORT_NAME}|${NAME}' WHERE `Shortcut` = 'StartMenu'")
# wixl writes the language of its template into the summary, not the product's.
execute_process(COMMAND ${MSIINFO} suminfo ${package} OUTPUT_VARIABLE summary)
string(REGEX MATCH "Subject: [^\n]*" subject "${summary}")
string(REGEX MATCH "Author: [^\n]*" author "${summary}")
string(REPLACE "Subject: " "" subject "${subject}")
string(REPLACE "Author: " "" author "${author}")
# The package code is the summary's revision number.
execute_process(COMMAND ${MSIBUILD} ${package} -s "${subject}" "${author}" "x64;${LANGUAGE}"
    "{${package_code}}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "msibuild -s failed (${result})")
endif()

# Read back.
function(expect what text pattern)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "build_msi.cmake: the package's ${what} did not come out as wanted "
      "(${pattern}):\n${text}")
  endif()
endfunction()
table(_ForceCodepage codepage)
expect("code page" "${codepage}" "\n${CODEPAGE}\t_ForceCodepage")
table(Property properties)
expect("product name" "${properties}" "\nProductName\t${NAME}\r?\n")
table(Shortcut shortcuts)
expect("shortcut" "${shortcuts}" "\nStartMenu\tProgramMenuFolder\t${SHORT_NAME}\\|${NAME}\t")
execute_process(COMMAND ${MSIINFO} suminfo ${package} OUTPUT_VARIABLE summary)
expect("summary" "${summary}" "\nTemplate: x64\;${LANGUAGE}\n")
expect("package code" "${summary}" "\nRevision number \\(UUID\\): {${package_code}}\n")
file(RENAME ${package} ${OUTPUT})

include(${SHA256SUMS})
project1_write_sha256sums(${OUTPUT} ${work})
