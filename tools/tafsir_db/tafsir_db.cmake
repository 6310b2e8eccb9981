# The built-in tafsir books, converted from the sources kept in
# tools/tafsir_db/source (each with its licence and origin) into the
# per-surah files the library reads for an installed book.
set(TAFSIR_DB_SOURCE ${CMAKE_SOURCE_DIR}/tools/tafsir_db/source)
set(TAFSIR_DB_BOOKS ibn_kathir baghawi)
set(TAFSIR_DB_MAP ${CMAKE_SOURCE_DIR}/tools/quran_db/source/qalun_to_hafs_ayah_map.csv)
set(TAFSIR_DB_OUT ${SABELUNE_DATA_DIR}/assets/data/library/tafsir)

add_library(tafsir_db_builder STATIC ${CMAKE_SOURCE_DIR}/tools/tafsir_db/tafsir_db_builder.cpp
                                     ${CMAKE_SOURCE_DIR}/tools/tafsir_db/tafsir_db_builder.h)
target_include_directories(tafsir_db_builder PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tafsir_db_builder PUBLIC Qt6::Core PkgConfig::BROTLI)

add_executable(make_tafsir_books ${CMAKE_SOURCE_DIR}/tools/tafsir_db/main.cpp)
target_link_libraries(make_tafsir_books PRIVATE tafsir_db_builder)

set(TAFSIR_DB_INPUTS ${TAFSIR_DB_MAP})
set(TAFSIR_DB_OUTPUTS ${TAFSIR_DB_OUT}/_ayah_counts.json)
set(TAFSIR_DB_ARGS)
set(TAFSIR_DB_NOTICES)
foreach(book ${TAFSIR_DB_BOOKS})
  list(APPEND TAFSIR_DB_ARGS ${book}=${TAFSIR_DB_SOURCE}/${book}/surahs)
  list(APPEND TAFSIR_DB_NOTICES COMMAND ${CMAKE_COMMAND} -E copy ${TAFSIR_DB_SOURCE}/${book}/LICENSE
       ${TAFSIR_DB_SOURCE}/${book}/SOURCE.txt ${TAFSIR_DB_OUT}/${book})
  foreach(surah RANGE 1 114)
    list(APPEND TAFSIR_DB_INPUTS ${TAFSIR_DB_SOURCE}/${book}/surahs/${surah}.json.br)
    string(LENGTH "${surah}" digits)
    set(name ${surah})
    if(digits EQUAL 1)
      set(name 00${surah})
    elseif(digits EQUAL 2)
      set(name 0${surah})
    endif()
    list(APPEND TAFSIR_DB_OUTPUTS ${TAFSIR_DB_OUT}/${book}/${name}.json.br)
  endforeach()
  list(APPEND TAFSIR_DB_OUTPUTS ${TAFSIR_DB_OUT}/${book}/LICENSE ${TAFSIR_DB_OUT}/${book}/SOURCE.txt)
  list(APPEND TAFSIR_DB_INPUTS ${TAFSIR_DB_SOURCE}/${book}/LICENSE ${TAFSIR_DB_SOURCE}/${book}/SOURCE.txt)
endforeach()

add_custom_command(
  OUTPUT ${TAFSIR_DB_OUTPUTS}
  COMMAND make_tafsir_books ${TAFSIR_DB_MAP} ${TAFSIR_DB_OUT} ${TAFSIR_DB_ARGS}
  # The licence and origin of each book travel with what was made from it.
  ${TAFSIR_DB_NOTICES}
  DEPENDS make_tafsir_books ${TAFSIR_DB_INPUTS}
  COMMENT "Converting the built-in tafsir books"
  VERBATIM)
add_custom_target(tafsir_db ALL DEPENDS ${TAFSIR_DB_OUTPUTS})
add_dependencies(tafsir_db assets)
add_dependencies(Sabelune tafsir_db)
foreach(t data_tests features_tests app_tests sabelune_bench tools_tests)
  if(TARGET ${t})
    add_dependencies(${t} tafsir_db)
  endif()
endforeach()
