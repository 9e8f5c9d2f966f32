# Fresh working corpus for a bounded fuzzing run, in the build tree:
#   cmake -DWORK=<dir> -DSOURCES=<dir>;<dir>... -P prepare_corpus.cmake
# empties <dir>, then copies the files of each existing source directory into
# <dir>/corpus and creates <dir>/artifacts. The source directories are only read.
if(NOT WORK OR NOT SOURCES)
  message(FATAL_ERROR "usage: cmake -DWORK=<dir> -DSOURCES=<dir>;... -P prepare_corpus.cmake")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/artifacts")
foreach(source IN LISTS SOURCES)
  if(IS_DIRECTORY "${source}")
    file(GLOB files LIST_DIRECTORIES false "${source}/*")
    if(files)
      file(COPY ${files} DESTINATION "${WORK}/corpus")
    endif()
  endif()
endforeach()
