# The shipped Quran text database and the English translation, written from
# the sources kept in tools/quran_db/source (a fresh clone needs nothing
# else).
set(QURAN_DB_SOURCE ${CMAKE_SOURCE_DIR}/tools/quran_db/source)
set(QURAN_DB_INPUTS ${QURAN_DB_SOURCE}/QaloonData_v10.json ${QURAN_DB_SOURCE}/QalunLists.ts
                    ${QURAN_DB_SOURCE}/qalun_to_hafs_ayah_map.csv ${QURAN_DB_SOURCE}/en.pickthall.txt)
set(QURAN_DB_NOTICES ${QURAN_DB_SOURCE}/KFGQPC_TERMS.txt ${QURAN_DB_SOURCE}/README_kfgqpc_qaloon.txt
                     ${QURAN_DB_SOURCE}/SOURCE_quran_qalun.txt ${QURAN_DB_SOURCE}/SOURCE_translation_en_pickthall.txt
                     ${QURAN_DB_SOURCE}/LICENSE_quran-meta_MIT.txt)
set(QURAN_DB_OUT ${SABELUNE_DATA_DIR}/assets/data/quran.db)
set(QURAN_TRANSLATION_OUT ${SABELUNE_DATA_DIR}/assets/data/quran_translation_en.json)
set(QURAN_ALIGNMENT_OUT ${SABELUNE_DATA_DIR}/assets/data/quran_hafs_alignment.json)

add_library(quran_db_builder STATIC ${CMAKE_SOURCE_DIR}/tools/quran_db/quran_db_builder.cpp
                                    ${CMAKE_SOURCE_DIR}/tools/quran_db/quran_db_builder.h
                                    ${CMAKE_SOURCE_DIR}/tools/quran_db/quran_divisions_builder.cpp
                                    ${CMAKE_SOURCE_DIR}/tools/quran_db/quran_divisions_builder.h
                                    ${CMAKE_SOURCE_DIR}/platform/base/atomic_file.cpp
                                    # The verses' search text and their words' written forms are
                                    # written by the program's own rules.
                                    ${CMAKE_SOURCE_DIR}/data/quran/search/quran_search_text.cpp
                                    ${CMAKE_SOURCE_DIR}/data/quran/search/quran_written_forms.cpp
                                    ${CMAKE_SOURCE_DIR}/core/text/ecma_space.cpp)
target_include_directories(quran_db_builder PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quran_db_builder PUBLIC Qt6::Core SQLiteCpp SQLite::SQLite3)

add_executable(make_quran_db ${CMAKE_SOURCE_DIR}/tools/quran_db/main.cpp)
target_link_libraries(make_quran_db PRIVATE quran_db_builder)

add_custom_command(
  OUTPUT ${QURAN_DB_OUT} ${QURAN_TRANSLATION_OUT} ${QURAN_ALIGNMENT_OUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SABELUNE_DATA_DIR}/assets/data
  COMMAND make_quran_db ${QURAN_DB_INPUTS} ${QURAN_DB_OUT} ${QURAN_TRANSLATION_OUT} ${QURAN_ALIGNMENT_OUT}
  # The terms and origin of each source travel with what was made from it.
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SABELUNE_DATA_DIR}/assets/data/quran_sources
  COMMAND ${CMAKE_COMMAND} -E copy ${QURAN_DB_NOTICES} ${SABELUNE_DATA_DIR}/assets/data/quran_sources
  DEPENDS make_quran_db ${QURAN_DB_INPUTS} ${QURAN_DB_NOTICES}
  COMMENT "Writing the Quran text database"
  VERBATIM)

# The print's divisions, from the text's division marks and the eighths list.
set(QURAN_DIVISIONS_OUT ${SABELUNE_DATA_DIR}/assets/data/quran_thumun.json)
add_executable(make_quran_divisions ${CMAKE_SOURCE_DIR}/tools/quran_db/divisions_main.cpp)
target_link_libraries(make_quran_divisions PRIVATE quran_db_builder)
add_custom_command(
  OUTPUT ${QURAN_DIVISIONS_OUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SABELUNE_DATA_DIR}/assets/data
  COMMAND make_quran_divisions ${QURAN_DB_SOURCE}/QaloonData_v10.json ${QURAN_DB_SOURCE}/QalunLists.ts ${QURAN_DIVISIONS_OUT}
  DEPENDS make_quran_divisions ${QURAN_DB_SOURCE}/QaloonData_v10.json ${QURAN_DB_SOURCE}/QalunLists.ts
  COMMENT "Writing the print's divisions"
  VERBATIM)
add_custom_target(quran_db ALL DEPENDS ${QURAN_DB_OUT} ${QURAN_TRANSLATION_OUT} ${QURAN_ALIGNMENT_OUT} ${QURAN_DIVISIONS_OUT})
add_dependencies(quran_db assets)
add_dependencies(Sabelune quran_db)
# The data and app tests open the shipped text the way the program does.
foreach(t data_tests app_tests sabelune_bench)
  if(TARGET ${t})
    add_dependencies(${t} quran_db)
  endif()
endforeach()
if(TARGET sabelune_bench)
  target_compile_definitions(sabelune_bench PRIVATE SABELUNE_QURAN_DB="${QURAN_DB_OUT}")
endif()
