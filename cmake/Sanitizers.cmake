# MORVANTA_SANITIZERS builds every target with the given sanitizers; any
# report ends the process. MORVANTA_BUILD_FUZZER adds libFuzzer's coverage
# to every target (clang only).
if(MORVANTA_SANITIZERS)
  add_compile_options(-fsanitize=${MORVANTA_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${MORVANTA_SANITIZERS})
endif()
if(MORVANTA_BUILD_FUZZER)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "the fuzzer needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
