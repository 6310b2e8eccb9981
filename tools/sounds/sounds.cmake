# The notification sounds and the shipped adhan voices, written at build time
# into the assets by make_sounds: tones made with sox, spoken cues with
# espeak-ng, and the recordings of tools/sounds/voices copied (or normalised)
# with their install list and credits. They are made again only when a
# recipe, a recording or the tool changes.

find_program(SABELUNE_SOX sox)
find_program(SABELUNE_ESPEAK espeak-ng)
if(NOT SABELUNE_SOX OR NOT SABELUNE_ESPEAK)
  message(FATAL_ERROR "sox and espeak-ng are needed to make the program's sounds; ./build.sh installs them.")
endif()

add_library(sound_builder STATIC ${CMAKE_SOURCE_DIR}/tools/sounds/sound_builder.cpp
                                 ${CMAKE_SOURCE_DIR}/tools/sounds/sound_builder.h)
target_include_directories(sound_builder PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(sound_builder PUBLIC Qt6::Core)

add_executable(make_sounds ${CMAKE_SOURCE_DIR}/tools/sounds/main.cpp)
target_link_libraries(make_sounds PRIVATE sound_builder)

set(SOUNDS_RECIPES ${CMAKE_SOURCE_DIR}/tools/sounds/sounds.json)
set(SOUNDS_VOICES ${CMAKE_SOURCE_DIR}/tools/sounds/voices.json)
set(SOUNDS_RECORDINGS ${CMAKE_SOURCE_DIR}/tools/sounds/voices)
set(SOUNDS_OUT ${SABELUNE_DATA_DIR}/assets/audio)
set(SOUNDS_REPORT ${CMAKE_BINARY_DIR}/sounds_report.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SOUNDS_RECIPES} ${SOUNDS_VOICES})

# Every file written, read from the recipes, so that a missing one is made again.
set(sounds_outputs ${SOUNDS_REPORT} ${SOUNDS_OUT}/voices/installed.json ${SOUNDS_OUT}/voices/CREDITS.txt)
file(READ ${SOUNDS_RECIPES} sounds_json)
string(JSON sound_count LENGTH "${sounds_json}" sounds)
math(EXPR sound_last "${sound_count} - 1")
foreach(i RANGE ${sound_last})
  string(JSON sound_id GET "${sounds_json}" sounds ${i} id)
  list(APPEND sounds_outputs ${SOUNDS_OUT}/notification/${sound_id}.mp3)
endforeach()
file(READ ${SOUNDS_VOICES} voices_json)
string(JSON voice_count LENGTH "${voices_json}" voices)
math(EXPR voice_last "${voice_count} - 1")
foreach(i RANGE ${voice_last})
  string(JSON voice_id GET "${voices_json}" voices ${i} id)
  string(JSON voice_source GET "${voices_json}" voices ${i} source)
  get_filename_component(voice_ext ${voice_source} LAST_EXT)
  if(voice_ext STREQUAL ".oga")
    set(voice_ext ".ogg")
  endif()
  list(APPEND sounds_outputs ${SOUNDS_OUT}/voices/${voice_id}${voice_ext})
endforeach()
file(GLOB sounds_recordings CONFIGURE_DEPENDS ${SOUNDS_RECORDINGS}/*)

add_custom_command(
  OUTPUT ${sounds_outputs}
  COMMAND make_sounds ${SOUNDS_RECIPES} ${SOUNDS_VOICES} ${SOUNDS_RECORDINGS} ${SOUNDS_OUT}
          ${CMAKE_BINARY_DIR}/_sounds_work ${SOUNDS_REPORT}
  DEPENDS make_sounds ${SOUNDS_RECIPES} ${SOUNDS_VOICES} ${sounds_recordings}
  COMMENT "Making the notification sounds and the shipped adhan voices"
  VERBATIM)
add_custom_target(sounds ALL DEPENDS ${sounds_outputs})
add_dependencies(sounds assets)
add_dependencies(Sabelune sounds)
# Tests that open the sounds the way the program does.
foreach(t features_tests app_tests)
  if(TARGET ${t})
    add_dependencies(${t} sounds)
  endif()
endforeach()
