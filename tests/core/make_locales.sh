#!/bin/sh
# Builds the locales the regional-format tests read into the folder given.
set -u
dir=$1
mkdir -p "$dir"
for name in ru_RU de_DE en_US; do
  out="$dir/$name.UTF-8"
  [ -f "$out/LC_NUMERIC" ] && continue
  # localedef warns (and exits 1) about harmless things in glibc's sources.
  localedef -i "$name" -f UTF-8 "$out" >/dev/null 2>&1
  if [ ! -f "$out/LC_NUMERIC" ]; then
    echo "cannot build locale $name.UTF-8: is Debian's 'locales' package installed?" >&2
    exit 1
  fi
done
# The C locale is built in; C.UTF-8 lives in the system folder, so link it.
if [ ! -f "$dir/C.utf8/LC_NUMERIC" ]; then
  ln -sfn /usr/lib/locale/C.utf8 "$dir/C.utf8"
  if [ ! -f "$dir/C.utf8/LC_NUMERIC" ]; then
    echo "cannot link locale C.UTF-8: is /usr/lib/locale/C.utf8 (Debian's libc-bin) there?" >&2
    exit 1
  fi
fi
exit 0
