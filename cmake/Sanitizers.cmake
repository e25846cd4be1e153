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

# UBSan's vptr and function checks compare an object's dynamic type, or a
# called function's, with type information of the caller's own. A host built
# from a format's own headers has its own type information for the same
# interfaces and calls, so in a plug-in module these checks report the
# host's objects and callbacks as of the wrong type. The code that goes into
# the plug-in modules leaves them out (gcc has no function check); the test
# hosts keep them.
set(MORVANTA_MODULE_SANITIZER_OPTIONS "")
if(MORVANTA_SANITIZERS MATCHES "undefined")
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(MORVANTA_MODULE_SANITIZER_OPTIONS -fno-sanitize=vptr,function)
  else()
    set(MORVANTA_MODULE_SANITIZER_OPTIONS -fno-sanitize=vptr)
  endif()
endif()
