# Release builds are what ships, and two of them from the same sources are
# identical wherever they were built: file names that reach a binary (through
# __FILE__ or debug information) are written relative to the source or build
# tree, never as this machine's directories. The code generated is the same
# with and without these options. (The packaging script also exports
# SOURCE_DATE_EPOCH, which the compiler's __DATE__ and the PE linker's time
# stamp follow.) When several maps match, the one given last wins, so the
# build tree is mapped even where it lies inside the source tree.
add_compile_options(
  "$<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
  "$<$<CONFIG:Release>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=.>")
