# The web backend builds for the browser alone.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "The web backend builds for the browser: configure with the "
    "web preset (cmake --preset web, emscripten)")
endif()
