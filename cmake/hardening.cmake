# Hardened release builds: every target of the build is compiled and linked
# with the flags of Debian's hardening policy, as dpkg-buildflags gives them
# with DEB_BUILD_MAINT_OPTIONS=hardening=+all (Debian 12's set, with the
# stack clash and control-flow protection that later Debian adds to it):
#
#   -fstack-protector-strong     stack canaries in functions with arrays or
#                                addresses of locals taken
#   -D_FORTIFY_SOURCE=2          checked variants of the C library's string
#                                and memory functions (needs optimisation)
#   -Wformat -Werror=format-security
#   -fstack-clash-protection     stack probes, so that no large frame jumps
#                                over the guard page
#   -fcf-protection              indirect branch tracking and shadow stack
#                                marks (x86; -mbranch-protection on Arm 64)
#   -z relro -z now              relocations read-only after start-up, every
#                                symbol bound at start-up
#   PIE                          a position independent executable
#
# A Windows build (mingw-w64) gets the stack protector and _FORTIFY_SOURCE,
# whose run-time (libssp) is linked in statically like the rest of the
# run-times, and keeps ASLR with 64-bit addresses and DEP; its stack is probed
# by the Windows ABI itself, and GCC has no Control Flow Guard.
#
# The sanitizer build leaves it out (PROJECT1_HARDEN defaults to OFF there):
# _FORTIFY_SOURCE's checked functions would go round ASan's interceptors.
# Builds for other systems (WebAssembly) get none of it: their linkers know
# none of these options.

if(PROJECT1_SANITIZE)
  set(default_harden OFF)
else()
  set(default_harden ON)
endif()
option(PROJECT1_HARDEN "Compile and link with Debian's hardening flags" ${default_harden})

if(PROJECT1_HARDEN AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
    AND (WIN32 OR CMAKE_SYSTEM_NAME STREQUAL "Linux"))
  # _FORTIFY_SOURCE does nothing without optimisation, and glibc warns then.
  set(optimised "$<NOT:$<CONFIG:Debug>>")
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_compile_definitions("$<${optimised}:_FORTIFY_SOURCE=2>")

  if(WIN32)
    # At the link too, where it brings in libssp (static, as the toolchain
    # links everything) for _FORTIFY_SOURCE's checked functions. The guard
    # and the reports of an overrun are our own (stack_protector_windows.cpp,
    # linked into every executable ahead of libssp): libssp's load a
    # cryptographic provider into each program at start.
    add_link_options(-fstack-protector-strong)
    add_library(project1_stack_protector STATIC
      ${CMAKE_CURRENT_LIST_DIR}/stack_protector_windows.cpp)
    target_link_libraries(project1_stack_protector PRIVATE advapi32)
    set(executable "$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>")
    link_libraries("$<${executable}:project1_stack_protector>")
    add_link_options("$<${executable}:LINKER:--undefined=__stack_chk_guard>")
    add_link_options(LINKER:--dynamicbase LINKER:--high-entropy-va LINKER:--nxcompat)
  else()
    add_compile_options(-fstack-clash-protection)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i[3-6]86)$")
      add_compile_options(-fcf-protection)
    elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
      add_compile_options(-mbranch-protection=standard)
    endif()
    add_link_options(LINKER:-z,relro LINKER:-z,now)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  endif()
endif()
