# The adhkar collections database, written from the two adhkar books kept
# under source/ (each with its licence).
set(ADHKAR_DB_SOURCE ${CMAKE_SOURCE_DIR}/tools/adhkar_db/source)
set(ADHKAR_DB_HISN ${ADHKAR_DB_SOURCE}/hisn_almuslim/azkar.json)
set(ADHKAR_DB_MORNING_EVENING ${ADHKAR_DB_SOURCE}/morning_evening_adhkar/ar.json)
# The Quran passages among the adhkar are found in the Qalun text the mushaf
# is set from, cut into runs by the readers' own text code.
set(ADHKAR_DB_QALUN ${CMAKE_SOURCE_DIR}/tools/quran_db/source/QaloonData_v10.json)
set(ADHKAR_DB_OUT ${SABELUNE_DATA_DIR}/assets/data/adhkar_v2.db)
set(ADHKAR_PASSAGES_OUT ${SABELUNE_DATA_DIR}/assets/data/adhkar_quran_passages.json)

add_library(adhkar_db_builder STATIC ${CMAKE_SOURCE_DIR}/tools/adhkar_db/adhkar_db_builder.cpp
                                     ${CMAKE_SOURCE_DIR}/tools/adhkar_db/adhkar_db_builder.h
                                     ${CMAKE_SOURCE_DIR}/tools/adhkar_db/quran_passage_finder.cpp
                                     ${CMAKE_SOURCE_DIR}/features/adhkar/adhkar_quran_text.cpp)
target_include_directories(adhkar_db_builder PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(adhkar_db_builder PUBLIC Qt6::Core SQLite::SQLite3)

add_executable(make_adhkar_db ${CMAKE_SOURCE_DIR}/tools/adhkar_db/main.cpp)
target_link_libraries(make_adhkar_db PRIVATE adhkar_db_builder)

add_custom_command(
  OUTPUT ${ADHKAR_DB_OUT} ${ADHKAR_PASSAGES_OUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SABELUNE_DATA_DIR}/assets/data
  COMMAND make_adhkar_db ${ADHKAR_DB_HISN} ${ADHKAR_DB_MORNING_EVENING} ${ADHKAR_DB_QALUN} ${ADHKAR_DB_OUT}
          ${ADHKAR_PASSAGES_OUT}
  DEPENDS make_adhkar_db ${ADHKAR_DB_HISN} ${ADHKAR_DB_MORNING_EVENING} ${ADHKAR_DB_QALUN}
  COMMENT "Writing the adhkar collections database"
  VERBATIM)
# The classic adhkar database, from the same two books.
set(ADHKAR_CLASSIC_DB_OUT ${SABELUNE_DATA_DIR}/assets/data/adhkar.db)
add_custom_command(
  OUTPUT ${ADHKAR_CLASSIC_DB_OUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SABELUNE_DATA_DIR}/assets/data
  COMMAND make_adhkar_db --classic ${ADHKAR_DB_HISN} ${ADHKAR_DB_MORNING_EVENING} ${ADHKAR_DB_QALUN}
          ${ADHKAR_CLASSIC_DB_OUT}
  DEPENDS make_adhkar_db ${ADHKAR_DB_HISN} ${ADHKAR_DB_MORNING_EVENING} ${ADHKAR_DB_QALUN}
  COMMENT "Writing the classic adhkar database"
  VERBATIM)
add_custom_target(adhkar_db ALL DEPENDS ${ADHKAR_DB_OUT} ${ADHKAR_PASSAGES_OUT} ${ADHKAR_CLASSIC_DB_OUT})
add_dependencies(adhkar_db assets)
add_dependencies(Sabelune adhkar_db)
if(TARGET data_tests)
  add_dependencies(data_tests adhkar_db)
endif()
if(TARGET app_tests)
  add_dependencies(app_tests adhkar_db)
endif()
# The content benchmark builds its synthetic database with the same writer.
if(TARGET sabelune_bench)
  target_link_libraries(sabelune_bench PRIVATE adhkar_db_builder)
endif()
