# The similar-verses list, converted at build time from the source list kept
# in assets/sources/mutashabihat (absolute Hafs ayah indexes) into the
# "surah:ayah" places the reader looks up.
set(MUTASHABIHAT_SOURCE ${CMAKE_SOURCE_DIR}/assets/sources/mutashabihat/mutashabiha_data.json)
set(MUTASHABIHAT_MAP ${CMAKE_SOURCE_DIR}/tools/quran_db/source/qalun_to_hafs_ayah_map.csv)
set(MUTASHABIHAT_OUT ${SABELUNE_DATA_DIR}/assets/data/mutashabihat.json)

add_library(mutashabihat_builder STATIC ${CMAKE_SOURCE_DIR}/tools/mutashabihat/mutashabihat_builder.cpp
                                        ${CMAKE_SOURCE_DIR}/tools/mutashabihat/mutashabihat_builder.h)
target_include_directories(mutashabihat_builder PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(mutashabihat_builder PUBLIC Qt6::Core)

add_executable(make_mutashabihat ${CMAKE_SOURCE_DIR}/tools/mutashabihat/main.cpp)
target_link_libraries(make_mutashabihat PRIVATE mutashabihat_builder)

add_custom_command(
  OUTPUT ${MUTASHABIHAT_OUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SABELUNE_DATA_DIR}/assets/data
  COMMAND make_mutashabihat ${MUTASHABIHAT_SOURCE} ${MUTASHABIHAT_MAP} ${MUTASHABIHAT_OUT}
  DEPENDS make_mutashabihat ${MUTASHABIHAT_SOURCE} ${MUTASHABIHAT_MAP}
  COMMENT "Converting the similar-verses list"
  VERBATIM)
add_custom_target(mutashabihat_data ALL DEPENDS ${MUTASHABIHAT_OUT})
add_dependencies(mutashabihat_data assets)
add_dependencies(Sabelune mutashabihat_data)
foreach(t data_tests features_tests app_tests sabelune_bench)
  if(TARGET ${t})
    add_dependencies(${t} mutashabihat_data)
  endif()
endforeach()
