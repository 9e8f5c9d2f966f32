# Names under which the program is installed, shared by the install rules in
# this directory and by the tests that check what gets installed.

# Reverse-DNS application id: the desktop entry, the icon and the AppStream
# metainfo are all named after it.
set(PROJECT1_APP_ID "io.github.project1.zorbinka")
# The installed command. The error box takes its caption from the
# executable's base name, so this is also the name the user sees there.
set(PROJECT1_COMMAND "zorbinka")
# Where the command goes, relative to the install prefix (or absolute). A
# game goes into games/, as Debian keeps games in /usr/games and has
# /usr/games and /usr/local/games on its users' PATH; systems without them
# there can pass -DPROJECT1_INSTALL_BINDIR=bin. A string, not a PATH, so that
# a relative value given with -D stays relative to the prefix.
set(PROJECT1_INSTALL_BINDIR "games" CACHE STRING
  "Directory the program is installed in, relative to the install prefix")
# Languages the manual page (section 6, games) is translated into, besides
# English: packaging/man/<language>/.
set(PROJECT1_MAN_TRANSLATIONS ru)
# The Debian package.
set(PROJECT1_DEB_NAME "zorbinka")
# The install component that holds everything the package ships.
set(PROJECT1_INSTALL_COMPONENT "zorbinka")
# Pixel sizes of the PNG icons in resources/icons/, one file per size.
set(PROJECT1_ICON_SIZES 16 32 48 64 128 256)
# The name the user sees: the window's caption, the Start menu's shortcut
# and the Windows uninstall entry.
set(PROJECT1_DISPLAY_NAME "Зорбинка")
# The folder under Program Files the Windows package installs into, and the
# Latin spelling of the name.
set(PROJECT1_WINDOWS_FOLDER "Zorbinka")
