# The application icon's sizes, one PNG file per size in resources/icons/,
# are listed once, in PROJECT1_ICON_SIZES (packaging/names.cmake). The window
# itself carries only the sizes window managers ask for (title bars, task
# switchers: up to 48 px); launchers and docks take the large ones from the
# desktop entry's icon in the hicolor theme, so decoding them and sending them
# to the display at start-up would be wasted.
#
#   project1_icons              the window's sizes as a Qt resource, :/icons/<size>.png
#   project1_window_icon_sizes  window_icon.h: those sizes, kWindowIconSizes

include(${CMAKE_CURRENT_LIST_DIR}/../packaging/names.cmake)

set(PROJECT1_WINDOW_ICON_LARGEST 48)
set(PROJECT1_WINDOW_ICON_SIZES)
set(window_icon_files)
foreach(size IN LISTS PROJECT1_ICON_SIZES)
  if(size LESS_EQUAL PROJECT1_WINDOW_ICON_LARGEST)
    list(APPEND PROJECT1_WINDOW_ICON_SIZES ${size})
    list(APPEND window_icon_files ${CMAKE_CURRENT_LIST_DIR}/icons/${size}.png)
  endif()
endforeach()

list(JOIN PROJECT1_WINDOW_ICON_SIZES ", " window_icon_sizes_cxx)
configure_file(${CMAKE_CURRENT_LIST_DIR}/window_icon.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/window_icon.h @ONLY)
add_library(project1_window_icon_sizes INTERFACE)
target_include_directories(project1_window_icon_sizes INTERFACE
  ${CMAKE_CURRENT_BINARY_DIR}/generated)

add_library(project1_icons OBJECT)
qt_add_resources(project1_icons icons
  PREFIX /icons
  BASE ${CMAKE_CURRENT_LIST_DIR}/icons
  FILES ${window_icon_files})
