# The mushaf pages: the Qalun text set by our own program line for line as
# the print's layout gives it, written as page drawings with their ayah regions,
# printed-page placement and word table. Rerun only when the text, the font,
# the layout or the setter change.
set(MUSHAF_PAGES_TEXT ${CMAKE_SOURCE_DIR}/tools/quran_db/source/QaloonData_v10.json)
# The eighths list the margin marks' divisions are placed with.
set(MUSHAF_PAGES_LISTS ${CMAKE_SOURCE_DIR}/tools/quran_db/source/QalunLists.ts)
set(MUSHAF_PAGES_FONT ${CMAKE_SOURCE_DIR}/tools/quran_db/source/qaloon.10.ttf)
# The page numbers and division numbers: the book's face draws every number
# as an ayah's end.
set(MUSHAF_PAGES_NUMBER_FONT /usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf)
if(NOT EXISTS ${MUSHAF_PAGES_NUMBER_FONT})
  message(FATAL_ERROR "The mushaf pages need ${MUSHAF_PAGES_NUMBER_FONT} (package fonts-noto-core)")
endif()
# Where every line of the print begins, word by word.
set(MUSHAF_PAGES_LAYOUT ${CMAKE_SOURCE_DIR}/tools/quran_db/source/layout)
file(GLOB MUSHAF_PAGES_LAYOUT_FILES ${MUSHAF_PAGES_LAYOUT}/*_starts.txt)
set(MUSHAF_PAGES_STAMP ${CMAKE_BINARY_DIR}/mushaf_pages.stamp)

add_library(mushaf_pages_builder STATIC
  ${CMAKE_SOURCE_DIR}/tools/mushaf_pages/mushaf_setter.cpp
  ${CMAKE_SOURCE_DIR}/tools/mushaf_pages/mushaf_page_files.cpp
  ${CMAKE_SOURCE_DIR}/tools/mushaf_pages/mushaf_setting_checks.cpp
  ${CMAKE_SOURCE_DIR}/tools/mushaf_pages/mushaf_page_set.cpp
  ${CMAKE_SOURCE_DIR}/tools/mushaf_pages/mushaf_print_layout.cpp
  ${CMAKE_SOURCE_DIR}/tools/mushaf_pages/mushaf_frame_art.cpp
  ${CMAKE_SOURCE_DIR}/tools/mushaf_pages/mushaf_svg_paths.cpp
  ${CMAKE_SOURCE_DIR}/tools/mushaf_pages/mushaf_page_furniture.cpp
  ${CMAKE_SOURCE_DIR}/platform/base/atomic_file.cpp
  ${CMAKE_SOURCE_DIR}/platform/compress/compression.cpp
  ${CMAKE_SOURCE_DIR}/platform/compress/stream_codec.cpp)
target_include_directories(mushaf_pages_builder PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(mushaf_pages_builder PUBLIC quran_db_builder Qt6::Core Qt6::Gui ZLIB::ZLIB PkgConfig::BROTLI PkgConfig::DEFLATE)

add_executable(make_mushaf_pages ${CMAKE_SOURCE_DIR}/tools/mushaf_pages/main.cpp)
target_link_libraries(make_mushaf_pages PRIVATE mushaf_pages_builder)

add_custom_command(
  OUTPUT ${MUSHAF_PAGES_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:make_mushaf_pages> ${MUSHAF_PAGES_TEXT} ${MUSHAF_PAGES_LISTS} ${MUSHAF_PAGES_FONT} ${MUSHAF_PAGES_NUMBER_FONT} ${MUSHAF_PAGES_LAYOUT} ${SABELUNE_DATA_DIR} ${MUSHAF_PAGES_STAMP}
  # The layout's licence and origin travel with the pages set from it.
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SABELUNE_DATA_DIR}/assets/data/quran_sources
  COMMAND ${CMAKE_COMMAND} -E copy ${MUSHAF_PAGES_LAYOUT}/LICENSE_quran-ws.txt ${SABELUNE_DATA_DIR}/assets/data/quran_sources/LICENSE_quran-ws.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${MUSHAF_PAGES_LAYOUT}/SOURCE.txt ${SABELUNE_DATA_DIR}/assets/data/quran_sources/SOURCE_mushaf_layout.txt
  DEPENDS make_mushaf_pages ${MUSHAF_PAGES_TEXT} ${MUSHAF_PAGES_LISTS} ${MUSHAF_PAGES_FONT} ${MUSHAF_PAGES_NUMBER_FONT} ${MUSHAF_PAGES_LAYOUT_FILES}
  COMMENT "Setting the mushaf pages"
  VERBATIM)
add_custom_target(mushaf_pages ALL DEPENDS ${MUSHAF_PAGES_STAMP})
# The asset copy would not remove them, but it runs first so that the set
# lands in a folder that exists.
add_dependencies(mushaf_pages assets)
add_dependencies(Sabelune mushaf_pages)

# Our own frame art for the printed-page view, registered with the
# placements above; rewritten only when its drawing code changes.
set(MUSHAF_FRAME_STAMP ${CMAKE_BINARY_DIR}/mushaf_frame.stamp)
add_executable(make_mushaf_frame ${CMAKE_SOURCE_DIR}/tools/mushaf_pages/frame_main.cpp)
target_link_libraries(make_mushaf_frame PRIVATE mushaf_pages_builder)
add_custom_command(
  OUTPUT ${MUSHAF_FRAME_STAMP}
  COMMAND $<TARGET_FILE:make_mushaf_frame> ${SABELUNE_DATA_DIR} ${MUSHAF_FRAME_STAMP}
  DEPENDS make_mushaf_frame
  COMMENT "Drawing the printed-page frame"
  VERBATIM)
add_custom_target(mushaf_frame ALL DEPENDS ${MUSHAF_FRAME_STAMP})
add_dependencies(mushaf_frame assets)
add_dependencies(Sabelune mushaf_frame)
foreach(t app_tests sabelune_bench)
  if(TARGET ${t})
    add_dependencies(${t} mushaf_pages mushaf_frame)
  endif()
endforeach()
if(TARGET tools_tests)
  target_link_libraries(tools_tests PRIVATE mushaf_pages_builder sabelune_room_quran_base)
  target_compile_definitions(tools_tests PRIVATE SABELUNE_QALUN_TEXT="${MUSHAF_PAGES_TEXT}"
                                                 SABELUNE_QALUN_FONT="${MUSHAF_PAGES_FONT}"
                                                 SABELUNE_NUMBER_FONT="${MUSHAF_PAGES_NUMBER_FONT}"
                                                 SABELUNE_QALUN_LAYOUT="${MUSHAF_PAGES_LAYOUT}"
                                                 SABELUNE_QALUN_LISTS="${MUSHAF_PAGES_LISTS}")
endif()
if(TARGET sabelune_bench)
  target_link_libraries(sabelune_bench PRIVATE mushaf_pages_builder)
  target_compile_definitions(sabelune_bench PRIVATE SABELUNE_QALUN_TEXT="${MUSHAF_PAGES_TEXT}"
                                                    SABELUNE_QALUN_FONT="${MUSHAF_PAGES_FONT}"
                                                 SABELUNE_NUMBER_FONT="${MUSHAF_PAGES_NUMBER_FONT}"
                                                    SABELUNE_QALUN_LAYOUT="${MUSHAF_PAGES_LAYOUT}"
                                                 SABELUNE_QALUN_LISTS="${MUSHAF_PAGES_LISTS}")
endif()
