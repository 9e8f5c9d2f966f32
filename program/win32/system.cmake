# What the whole build needs of Windows, before the toolkit: the resource
# compiler, in every folder, so that the tests' executables link the
# program's resources (manifest, icon group, version information) too.
if(NOT WIN32)
  message(FATAL_ERROR "The win32 backend builds for Windows: configure with the "
    "windows preset (cmake --preset windows, mingw-w64)")
endif()
enable_language(RC)
