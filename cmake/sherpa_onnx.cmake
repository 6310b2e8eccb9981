# The speech library for voice counting: the C interface of sherpa-onnx
# (Apache License 2.0) and the ONNX Runtime it runs on (MIT), taken from the
# package registry's prebuilt sherpa-onnx-linux-x64 package with npm. The
# program loads it at run time from data/sherpa-onnx beside the application
# library; a build without it still runs and reports speech as unavailable.
# The package is kept under the build folder, so later builds (also offline)
# reuse it.
#
# This file also runs as a script (cmake -P) for the fetch-and-unpack step.

set(SABELUNE_SHERPA_ONNX_VERSION 1.13.8)

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: CACHE_DIR, OUT_DIR and NPM are passed with -D.
  set(pkg "sherpa-onnx-linux-x64-${SABELUNE_SHERPA_ONNX_VERSION}.tgz")
  file(MAKE_DIRECTORY "${CACHE_DIR}" "${OUT_DIR}")
  if(NOT EXISTS "${CACHE_DIR}/${pkg}")
    if(NOT NPM)
      message(FATAL_ERROR "The speech library is not cached in ${CACHE_DIR} and npm was not found; "
                          "install npm once so the build can fetch sherpa-onnx-linux-x64.")
    endif()
    execute_process(
      COMMAND "${NPM}" pack "sherpa-onnx-linux-x64@${SABELUNE_SHERPA_ONNX_VERSION}"
              --pack-destination "${CACHE_DIR}" --silent
      WORKING_DIRECTORY "${CACHE_DIR}"
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT EXISTS "${CACHE_DIR}/${pkg}")
      file(REMOVE "${CACHE_DIR}/${pkg}")
      message(FATAL_ERROR "Fetching sherpa-onnx-linux-x64@${SABELUNE_SHERPA_ONNX_VERSION} failed (${rc})")
    endif()
  endif()
  set(unpack "${CACHE_DIR}/unpacked")
  file(REMOVE_RECURSE "${unpack}")
  file(MAKE_DIRECTORY "${unpack}")
  file(ARCHIVE_EXTRACT INPUT "${CACHE_DIR}/${pkg}" DESTINATION "${unpack}"
       PATTERNS package/libsherpa-onnx-c-api.so package/libonnxruntime.so)
  foreach(f libsherpa-onnx-c-api.so libonnxruntime.so)
    file(COPY_FILE "${unpack}/package/${f}" "${OUT_DIR}/${f}" ONLY_IF_DIFFERENT)
  endforeach()
  return()
endif()

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  return()
endif()

find_program(SABELUNE_NPM npm)
set(SABELUNE_SHERPA_ONNX_OUT ${SABELUNE_DATA_DIR}/sherpa-onnx)
set(SABELUNE_SHERPA_ONNX_FILES ${SABELUNE_SHERPA_ONNX_OUT}/libsherpa-onnx-c-api.so
                               ${SABELUNE_SHERPA_ONNX_OUT}/libonnxruntime.so)
add_custom_command(
  OUTPUT ${SABELUNE_SHERPA_ONNX_FILES}
  COMMAND ${CMAKE_COMMAND} -DCACHE_DIR=${CMAKE_BINARY_DIR}/_sherpa_onnx_cache -DOUT_DIR=${SABELUNE_SHERPA_ONNX_OUT}
          -DNPM=${SABELUNE_NPM} -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Bringing in the speech library"
  VERBATIM)
add_custom_target(sherpa_onnx ALL DEPENDS ${SABELUNE_SHERPA_ONNX_FILES})
add_dependencies(Sabelune sherpa_onnx)
foreach(t platform_tests features_tests app_tests host_tests)
  if(TARGET ${t})
    add_dependencies(${t} sherpa_onnx)
  endif()
endforeach()
