# Every picture, sound and particle file, built from assets/ into ${CMAKE_BINARY_DIR}/assets, where the
# game looks for them (next to the program). The script is incremental, so it runs on every build.
# Needs the Debian packages python3, librsvg2-bin, sox, lame, festival, festvox-us-slt-hts, espeak-ng,
# fluidsynth, fluid-soundfont-gm, fonts-dejavu-core, pngquant and optipng (sox also measures every sound's loudness).
find_package(Python3 COMPONENTS Interpreter REQUIRED)
include(ProcessorCount)
ProcessorCount(SNOWBUS_ASSET_JOBS)
if(SNOWBUS_ASSET_JOBS EQUAL 0)
  set(SNOWBUS_ASSET_JOBS 2)
endif()
# A shared machine: no more than the build was given (./test's SNOWBUS_JOBS, read when configured).
if("$ENV{SNOWBUS_JOBS}" MATCHES "^[1-9][0-9]*$" AND "$ENV{SNOWBUS_JOBS}" LESS SNOWBUS_ASSET_JOBS)
  set(SNOWBUS_ASSET_JOBS "$ENV{SNOWBUS_JOBS}")
endif()
set(SNOWBUS_ASSET_DIR "${CMAKE_BINARY_DIR}/assets")
set(SNOWBUS_ASSET_TOOLS "${CMAKE_CURRENT_LIST_DIR}")

add_custom_target(assets ALL
  COMMAND "${Python3_EXECUTABLE}" "${SNOWBUS_ASSET_TOOLS}/build_assets.py"
          --src "${CMAKE_SOURCE_DIR}/assets" --out "${SNOWBUS_ASSET_DIR}" --jobs ${SNOWBUS_ASSET_JOBS} --quiet
  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
  COMMENT "Building game assets"
  VERBATIM)
