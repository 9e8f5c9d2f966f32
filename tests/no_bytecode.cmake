# Fails when a __pycache__ folder is anywhere under ROOT: the script suites
# must leave no byte-code caches in the source tree.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<folder> -P no_bytecode.cmake")
endif()
file(GLOB_RECURSE found LIST_DIRECTORIES true "${ROOT}/*")
list(FILTER found INCLUDE REGEX "/__pycache__$")
if(found)
  list(JOIN found "\n  " listed)
  message(FATAL_ERROR "Python left byte-code caches in the source tree:\n  ${listed}\n"
    "Every script sets sys.dont_write_bytecode before its imports, and CTest runs "
    "them with PYTHONDONTWRITEBYTECODE=1; remove the folders once the cause is found.")
endif()
message(STATUS "no __pycache__ under ${ROOT}")
