# morvanta_add_plugin_module: the one recipe for a plug-in file that hosts
# load, whatever its format.
#
#     morvanta_add_plugin_module(TARGET
#       EXPORTS NAME               cmake/NAME.map (Linux), cmake/NAME.def (Windows)
#       SOURCES FILE...
#       LIBRARIES TARGET...
#       [SUFFIX .clap]             the file's ending, if not the platform's own
#       [OUTPUT_DIRECTORY DIR]     where the build tree puts the file
#       [WINDOWS_DLLMAIN])         link source/platform/DllMain.cpp on Windows
#
# The file is Morvanta plus the suffix, with no lib prefix. Its code is built
# with hidden visibility and the module sanitizer options, and it exports
# exactly the names of its export list: a linker version script on Linux, a
# module-definition file on Windows. On Linux it links with --no-undefined,
# unless sanitized (a sanitized module takes its runtime from the host
# executable); on Windows the C and C++ runtimes are linked in, so that the
# file needs only system DLLs.
function(morvanta_add_plugin_module target)
  cmake_parse_arguments(PARSE_ARGV 1 module "WINDOWS_DLLMAIN" "EXPORTS;SUFFIX;OUTPUT_DIRECTORY" "SOURCES;LIBRARIES")
  if(NOT module_EXPORTS OR NOT module_SOURCES)
    message(FATAL_ERROR "morvanta_add_plugin_module(${target}) needs EXPORTS and SOURCES")
  endif()
  add_library(${target} MODULE ${module_SOURCES})
  target_link_libraries(${target} PRIVATE ${module_LIBRARIES})
  target_compile_options(${target} PRIVATE ${MORVANTA_MODULE_SANITIZER_OPTIONS})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME Morvanta
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(DEFINED module_SUFFIX)
    set_target_properties(${target} PROPERTIES SUFFIX ${module_SUFFIX})
  endif()
  if(DEFINED module_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${module_OUTPUT_DIRECTORY}")
  endif()

  set(exports "${PROJECT_SOURCE_DIR}/cmake/${module_EXPORTS}")
  if(WIN32)
    if(NOT EXISTS "${exports}.def")
      message(FATAL_ERROR "${target}: no module-definition file ${exports}.def")
    endif()
    if(module_WINDOWS_DLLMAIN)
      target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/source/platform/DllMain.cpp")
    endif()
    target_sources(${target} PRIVATE "${exports}.def")
    target_link_options(${target} PRIVATE -static)
  else()
    target_link_options(${target} PRIVATE "LINKER:--version-script=${exports}.map")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${exports}.map")
    if(NOT MORVANTA_SANITIZERS)
      target_link_options(${target} PRIVATE "LINKER:--no-undefined")
    endif()
  endif()
endfunction()
