# The speech library for voice counting: the C interface of sherpa-onnx
# (Apache License 2.0) and the ONNX Runtime it runs on (MIT), taken from the
# package registry's prebuilt sherpa-onnx-linux-x64 package with npm. The
# program loads it at run time from data/sherpa-onnx beside the application
# library; a build without it still runs and reports speech as unavailable.
# The package is kept under the build folder, so later builds (also offline)
# reuse it.

set(SABELUNE_SHERPA_ONNX_VERSION 1.13.8)

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  return()
endif()

find_program(SABELUNE_NPM npm)
set(SABELUNE_SHERPA_ONNX_OUT ${SABELUNE_DATA_DIR}/sherpa-onnx)
set(SABELUNE_SHERPA_ONNX_FILES ${SABELUNE_SHERPA_ONNX_OUT}/libsherpa-onnx-c-api.so
                               ${SABELUNE_SHERPA_ONNX_OUT}/libonnxruntime.so)
add_custom_command(
  OUTPUT ${SABELUNE_SHERPA_ONNX_FILES}
  COMMAND ${CMAKE_COMMAND} -DNPM=${SABELUNE_NPM} -DSPEC=sherpa-onnx-linux-x64@${SABELUNE_SHERPA_ONNX_VERSION}
          -DTARBALL=sherpa-onnx-linux-x64-${SABELUNE_SHERPA_ONNX_VERSION}.tgz "-DWHAT=The speech library"
          -DCACHE_DIR=${CMAKE_BINARY_DIR}/_sherpa_onnx_cache -DOUT_DIR=${SABELUNE_SHERPA_ONNX_OUT}
          -DFILES=libsherpa-onnx-c-api.so=libsherpa-onnx-c-api.so,libonnxruntime.so=libonnxruntime.so
          -P ${CMAKE_SOURCE_DIR}/cmake/npm_fetch.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_FILE} ${CMAKE_SOURCE_DIR}/cmake/npm_fetch.cmake
  COMMENT "Bringing in the speech library"
  VERBATIM)
add_custom_target(sherpa_onnx ALL DEPENDS ${SABELUNE_SHERPA_ONNX_FILES})
add_dependencies(Sabelune sherpa_onnx)
foreach(t platform_tests features_tests app_tests host_tests)
  if(TARGET ${t})
    add_dependencies(${t} sherpa_onnx)
  endif()
endforeach()
