# Dependencies point one way: game/ (the composition) uses scenes/ and app/, scenes use app/, app/
# uses the engine. This refuses every #include that points back up, and every scene folder that
# includes another scene folder:
#   app/...      may not include scenes/ or game/
#   scenes/X/... may not include game/, nor scenes/Y/ for another folder Y
# Run as: cmake -DROOT=<tree> [-DSTAMP=<file>] -P check_layers.cmake
if(ROOT)
  get_filename_component(ROOT "${ROOT}" ABSOLUTE)
endif()
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: ROOT is not set")
endif()

set(errors "")

# Appends to `errors` every include under ROOT/dir that matches `forbidden` and not `allowed`.
function(check_includes dir forbidden allowed)
  file(GLOB_RECURSE files "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.hpp" "${ROOT}/${dir}/*.cpp"
                          "${ROOT}/${dir}/*.cc")
  set(found "${errors}")
  foreach(file ${files})
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${lines})
      if(line MATCHES "include[ \t]*[\"<]([^\">]*)[\">]")
        set(target "${CMAKE_MATCH_1}")
        if(target MATCHES "${forbidden}" AND NOT target MATCHES "${allowed}")
          file(RELATIVE_PATH rel "${ROOT}" "${file}")
          string(APPEND found "  ${rel} includes ${target}\n")
        endif()
      endif()
    endforeach()
  endforeach()
  set(errors "${found}" PARENT_SCOPE)
endfunction()

check_includes(app "^(scenes|game)/" "^$")
file(GLOB scene_dirs LIST_DIRECTORIES true "${ROOT}/scenes/*")
foreach(scene_dir ${scene_dirs})
  if(IS_DIRECTORY "${scene_dir}")
    get_filename_component(name "${scene_dir}" NAME)
    check_includes("scenes/${name}" "^(game|scenes)/" "^scenes/${name}/")
  endif()
endforeach()

if(NOT errors STREQUAL "")
  message(FATAL_ERROR "Includes that point the wrong way (game -> scenes -> app -> engine):\n"
                      "${errors}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
