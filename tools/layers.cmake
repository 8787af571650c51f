# The layer rule of the game's code, held by the compiler and by the linker:
#
#   snowbus_layer(<library> <folder> USES <libraries>...)
#
# <library> is the static library of one folder of the tree (app, or scenes/<name>) at
# SNOWBUS_LAYER_ROOT (default: the project's source directory).
# - The compiler: every source of the library is compiled through tools/check_layers.py, which
#   reads the compiler's dependency file and refuses any file the folder may not reach (the rule
#   is written there), however the include was spelled.
# - The linker: the library's objects are linked into a small program of their own with only the
#   libraries it USES. A call into a layer it may not use (declared by hand, so there is no
#   include to refuse) leaves a symbol that nothing there defines, and that link fails.
#   snowbus_after_layer_links(<target>) makes a target wait for those links (the game's
#   composition does, so that building only the program still checks them).
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(SNOWBUS_LAYER_TOOL "${CMAKE_CURRENT_LIST_DIR}/check_layers.py")

function(snowbus_layer library folder)
  cmake_parse_arguments(PARSE_ARGV 2 LAYER "" "" "USES")
  set(root "${CMAKE_SOURCE_DIR}")
  if(SNOWBUS_LAYER_ROOT)
    set(root "${SNOWBUS_LAYER_ROOT}")
  endif()
  set(launcher "${Python3_EXECUTABLE}" "${SNOWBUS_LAYER_TOOL}" --root "${root}" --folder "${folder}" --)
  # Any launcher already set (ccache) still runs, after the check's.
  list(APPEND launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
  set_target_properties(${library} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
  # A change to the rule checks every source again.
  get_target_property(sources ${library} SOURCES)
  set_source_files_properties(${sources} PROPERTIES OBJECT_DEPENDS "${SNOWBUS_LAYER_TOOL}")

  set(main "${CMAKE_CURRENT_BINARY_DIR}/${library}_links_alone.cpp")
  file(GENERATE OUTPUT "${main}"
       CONTENT "// ${folder}/ linked with only what it may use: ${LAYER_USES}.\nint main() { return 0; }\n")
  add_executable(${library}_links_alone "${main}" $<TARGET_OBJECTS:${library}>)
  target_link_libraries(${library}_links_alone PRIVATE ${LAYER_USES})
  set_property(GLOBAL APPEND PROPERTY SNOWBUS_LAYER_LINKS ${library}_links_alone)
endfunction()

# Makes `target` wait for every layer's own link, so that building it holds the line too.
function(snowbus_after_layer_links target)
  get_property(links GLOBAL PROPERTY SNOWBUS_LAYER_LINKS)
  if(links)
    add_dependencies(${target} ${links})
  endif()
endfunction()
