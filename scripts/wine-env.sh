# Sourced by the Wine scripts: the environment every Wine run of the project
# gets, and the prefix it runs in. Everything Wine writes stays under one
# folder, the Wine root (ROOT):
#   ROOT/prefix       the Windows prefix (WINEPREFIX)
#   ROOT/home         the home folder Wine sees, so that the real one is untouched
#   ROOT/session.log  what Wine itself printed while making the prefix or
#                     starting a session

# wine_fixed_layout SCRIPT ARGUMENT...: runs the calling script again with
# address space layout randomisation off for it and every Wine process it
# starts, unless it is off already. Debian's Wine has no preloader to keep
# the addresses Windows programs expect free before the C library loads:
# its loader lies at 0x7d000000, and the kernel puts the heap (brk) at a
# random place up to 1 GiB above it, now and then over 0x7ffe0000, where
# every Windows process has the data shared with the system. That process
# then cannot start ("failed to map the shared user data"). Without the
# randomisation the heap follows the loader directly, 47 MB below it.
wine_fixed_layout() {
  ((0x$(</proc/self/personality) & 0x40000)) && return 0
  exec setarch "$(uname -m)" --addr-no-randomize "$@"
}

# wine_env ROOT: exports the environment.
wine_env() {
  local root=$1
  mkdir -p "$root/home"
  export WINEPREFIX=$root/prefix
  export HOME=$root/home
  export XDG_CONFIG_HOME=$root/home/.config XDG_CACHE_HOME=$root/home/.cache
  export XDG_DATA_HOME=$root/home/.local/share
  # Wine's own messages off, but for the one telling that a process could
  # not start (see wine_fixed_layout).
  export WINEDEBUG=-all,err+virtual
  # No Mono or Gecko installer, no menu entries or file associations.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  # Wine turns program arguments and key names to UTF-16 through the C
  # library's character set: keep it UTF-8 unless LC_ALL pins another.
  if [ -z "${LC_ALL:-}" ]; then
    case $(locale charmap 2>/dev/null) in
      UTF-8) ;;
      *) export LC_CTYPE=C.UTF-8 ;;
    esac
  fi
}

# wine_prefix ROOT: makes the prefix unless it is there already (after
# wine_env). Whoever comes first makes it; the others wait for it.
wine_prefix() {
  local root=$1
  [ -f "$WINEPREFIX/.project1-ready" ] && return 0
  (
    set -e
    flock 9
    [ -f "$WINEPREFIX/.project1-ready" ] && exit 0
    local log=$root/session.log fonts font
    echo "creating the Wine prefix $WINEPREFIX" >>"$log"
    wineserver -k </dev/null >>"$log" 2>&1 || true
    rm -rf "$WINEPREFIX"
    wineboot -i </dev/null >>"$log" 2>&1
    # Debian's Wine does not load its own fonts from where it installs them:
    # without them there is no Tahoma (the dialog font) and no Marlett (the
    # glyphs of the caption buttons).
    fonts=$WINEPREFIX/drive_c/windows/Fonts
    for font in /usr/share/wine/fonts/*; do
      ln -sf "$font" "$fonts/"
    done
    # Without a Times New Roman, Wine would take a sans font for it. With no
    # window manager, a window that Wine leaves to one makes each close wait.
    cat >"$root/settings.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Times New Roman"="Liberation Serif"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
REG
    wine regedit /S "$root/settings.reg" </dev/null >>"$log" 2>&1
    # An ending server writes the registry to the prefix.
    wineserver -k </dev/null >>"$log" 2>&1
    touch "$WINEPREFIX/.project1-ready"
  ) 9>"$root/.prefix-lock"
}
