# The bar of class sizes: the suite fails on a program class over 1,000
# lines, counting its declaration and every member wherever it is defined,
# unless it is one of the known large classes listed in known_large.txt,
# which may only shrink.
add_library(class_sizes STATIC ${CMAKE_SOURCE_DIR}/tools/class_sizes/class_sizes.cpp
                               ${CMAKE_SOURCE_DIR}/tools/class_sizes/class_sizes.h)
target_include_directories(class_sizes PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(class_sizes_check ${CMAKE_SOURCE_DIR}/tools/class_sizes/main.cpp)
target_link_libraries(class_sizes_check PRIVATE class_sizes)

add_test(NAME Sources.NoClassOverAThousandLinesButTheKnownOnes
         COMMAND class_sizes_check ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tools/class_sizes/known_large.txt 1000)
