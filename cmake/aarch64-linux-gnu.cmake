# Cross-compiles for Linux on 64-bit ARM with Debian's cross compiler
# (g++-aarch64-linux-gnu): cmake --preset linux-arm64. The libraries come
# from Debian's arm64 packages installed beside the amd64 ones (multiarch:
# dpkg --add-architecture arm64, then e.g. libsndfile1-dev:arm64;
# scripts/install-arm64-deps), in /usr/lib/aarch64-linux-gnu; headers in
# /usr/include serve both. Programs the build runs (the LV2 description's
# writer, the tool's --help for its manual page) and the tests run under
# qemu-user (qemu-user-static). Nothing here names a target: every format
# the project builds is cross-built, and a bundle whose folder names the
# processor (a VST3 bundle's Contents/aarch64-linux/) takes it from
# CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# The arm64 loader and libraries are the multiarch ones in /lib and
# /usr/lib/aarch64-linux-gnu, where qemu finds them without -L. CMake runs
# through the emulator the tests and every custom command that names an
# executable target (the LV2 description's writer); a script that starts a
# built program must do so itself, as tools/render/manual-help.sh does.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
