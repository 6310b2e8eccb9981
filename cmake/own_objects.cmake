# Sources that must stay objects of their own in their archive: the
# build-time tools compile these few sources themselves, and the
# test entry point must not be pulled into programs with a main of their
# own (the benchmarks).
set(SABELUNE_OWN_OBJECTS
  features/adhkar/adhkar_quran_text.cpp
  platform/base/atomic_file.cpp
  platform/compress/compression.cpp
  platform/compress/stream_codec.cpp
  testing/test_main.cpp
)
foreach(src IN LISTS SABELUNE_OWN_OBJECTS)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/${src} PROPERTIES SABELUNE_UNITY_APART ON)
endforeach()
