# Release builds for Linux are what the Debian package carries, and are built
# as Debian builds its own packages:
# - hardened: the C library's checked variants of the string and memory
#   functions where the compiler knows an object's size, and every symbol
#   bound and the relocations made read-only when a binary is loaded;
# - every plug-in module records the C library as a dependency. The
#   compiler links with --as-needed, which leaves it out of a module that
#   calls none of its functions directly, although the module's start-up
#   code refers to __cxa_finalize in it.
# None of this touches the arithmetic; the release tests check the effect's
# output bit for bit.
set(linux_release "$<AND:$<CONFIG:Release>,$<PLATFORM_ID:Linux>>")
add_compile_options("$<${linux_release}:-U_FORTIFY_SOURCE>" "$<${linux_release}:-D_FORTIFY_SOURCE=2>")
add_link_options("$<${linux_release}:-Wl,-z,relro,-z,now>")
add_link_options(
  "$<$<AND:${linux_release},$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>>:-Wl,--push-state,--no-as-needed,-lc,--pop-state>")
unset(linux_release)
