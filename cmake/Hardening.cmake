# Release builds for Linux take the hardening Debian builds its packages with:
# the C library's checked variants of the string and memory functions where
# the compiler knows an object's size, and every symbol bound and the
# relocations made read-only when the library is loaded. Neither touches the
# arithmetic; the release tests check the effect's output bit for bit.
set(linux_release "$<AND:$<CONFIG:Release>,$<PLATFORM_ID:Linux>>")
add_compile_options("$<${linux_release}:-U_FORTIFY_SOURCE>" "$<${linux_release}:-D_FORTIFY_SOURCE=2>")
add_link_options("$<${linux_release}:-Wl,-z,relro,-z,now>")
unset(linux_release)
