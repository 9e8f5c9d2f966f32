# Puts the site together: the page's files and icons copied into SITE, the
# program's window written into the page and the small files it starts with
# put into it (make_page.mjs, run by NODE), and the service worker written
# with the list of the files left and a cache name made from their contents,
# so that each build's offline copy is its own.
#   cmake -DSITE=DIR -DFILES=... -DICONS=... -DSERVICE_WORKER=sw.js.in
#         -DNODE=/usr/bin/node -DMAKE_PAGE=make_page.mjs -DINLINE=app.js,...
#         -DPREFIX=zorbinka- -DVERSION=1.0.0 -P make_site.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/icons)
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  file(COPY_FILE ${file} ${SITE}/${name})
endforeach()
foreach(file IN LISTS ICONS)
  get_filename_component(name ${file} NAME)
  file(COPY_FILE ${file} ${SITE}/icons/${name})
endforeach()
execute_process(COMMAND ${NODE} ${MAKE_PAGE} ${SITE} --inline=${INLINE}
  COMMAND_ERROR_IS_FATAL ANY)
set(contents "")
set(listed "\"./\"")
file(GLOB_RECURSE names RELATIVE ${SITE} ${SITE}/*)
list(SORT names)
foreach(name IN LISTS names)
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND contents "${name} ${hash}\n")
  string(APPEND listed ", \"${name}\"")
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING ${build} 0 16 build)
set(CACHE_NAME "${PREFIX}${VERSION}-${build}")
set(FILES "${listed}")
configure_file(${SERVICE_WORKER} ${SITE}/sw.js @ONLY)
# The same modes whatever the build machine's umask or the linker gave.
file(CHMOD_RECURSE ${SITE} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
