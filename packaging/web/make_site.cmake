# Puts the site together: the page's files and icons copied into SITE, and
# the service worker written with the list of them and a cache name made
# from their contents, so that each build's offline copy is its own.
#   cmake -DSITE=DIR -DFILES=... -DICONS=... -DSERVICE_WORKER=sw.js.in
#         -DPREFIX=zorbinka- -DVERSION=1.0.0 -P make_site.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/icons)
set(contents "")
set(listed "\"./\"")
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  file(COPY_FILE ${file} ${SITE}/${name})
  file(SHA256 ${file} hash)
  string(APPEND contents "${name} ${hash}\n")
  string(APPEND listed ", \"${name}\"")
endforeach()
foreach(file IN LISTS ICONS)
  get_filename_component(name ${file} NAME)
  file(COPY_FILE ${file} ${SITE}/icons/${name})
  file(SHA256 ${file} hash)
  string(APPEND contents "icons/${name} ${hash}\n")
  string(APPEND listed ", \"icons/${name}\"")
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
