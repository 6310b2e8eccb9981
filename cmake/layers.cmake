# The layers of the tree as the build keeps them: cmake/rooms.cmake says
# what each top folder and each feature room may include; this file turns
# that list into one library per room, linked with the rooms it stands on,
# and into a build step per folder and per room that fails on an include
# the list does not allow. The compiler alone would not refuse one: every
# target sees the whole tree.

set(SABELUNE_ROOMS_LIST ${CMAKE_SOURCE_DIR}/cmake/rooms.cmake)

function(sabelune_reach folder)
  set_property(GLOBAL APPEND PROPERTY SABELUNE_REACH_FOLDERS ${folder})
  set_property(GLOBAL PROPERTY SABELUNE_REACH_${folder} ${ARGN})
endfunction()

function(sabelune_room layer room)
  cmake_parse_arguments(R "" "" "DEPS;LIBS;TEST_DEPS" ${ARGN})
  get_property(rooms GLOBAL PROPERTY SABELUNE_ROOMS)
  if(R_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "cmake/rooms.cmake: room ${room}: unexpected ${R_UNPARSED_ARGUMENTS}")
  elseif(NOT layer MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "cmake/rooms.cmake: room ${room}: the layer \"${layer}\" is not a number from 1")
  elseif(room IN_LIST rooms)
    message(FATAL_ERROR "cmake/rooms.cmake: room ${room} is listed twice")
  elseif(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/features/${room})
    message(FATAL_ERROR "cmake/rooms.cmake: room ${room} has no folder features/${room}")
  endif()
  set_property(GLOBAL APPEND PROPERTY SABELUNE_ROOMS ${room})
  set_property(GLOBAL PROPERTY SABELUNE_ROOM_${room}_LAYER ${layer})
  set_property(GLOBAL PROPERTY SABELUNE_ROOM_${room}_DEPS ${R_DEPS})
  set_property(GLOBAL PROPERTY SABELUNE_ROOM_${room}_LIBS ${R_LIBS})
  set_property(GLOBAL PROPERTY SABELUNE_ROOM_${room}_TEST_DEPS ${R_TEST_DEPS})
endfunction()

include(${SABELUNE_ROOMS_LIST})

# The rooms in layer order, each checked against the list: its DEPS sit in
# earlier layers, every folder under features/ is a room. Each room's
# closure (the rooms it stands on, directly or through another) is kept.
function(sabelune_rooms_in_order out)
  get_property(rooms GLOBAL PROPERTY SABELUNE_ROOMS)
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/features ${CMAKE_SOURCE_DIR}/features/*)
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/features/${folder} AND NOT folder IN_LIST rooms)
      message(FATAL_ERROR "cmake/rooms.cmake: features/${folder} is not listed: give it a layer and the rooms "
                          "it stands on")
    endif()
  endforeach()
  set(top 0)
  foreach(room IN LISTS rooms)
    get_property(layer GLOBAL PROPERTY SABELUNE_ROOM_${room}_LAYER)
    list(APPEND layer_${layer} ${room})
    if(layer GREATER top)
      set(top ${layer})
    endif()
  endforeach()
  set(ordered "")
  foreach(layer RANGE 1 ${top})
    foreach(room IN LISTS layer_${layer})
      get_property(deps GLOBAL PROPERTY SABELUNE_ROOM_${room}_DEPS)
      set(closure "")
      foreach(dep IN LISTS deps)
        if(NOT dep IN_LIST rooms)
          message(FATAL_ERROR "cmake/rooms.cmake: room ${room} stands on ${dep}, which is not a room")
        endif()
        get_property(dep_layer GLOBAL PROPERTY SABELUNE_ROOM_${dep}_LAYER)
        if(NOT dep_layer LESS layer)
          message(FATAL_ERROR "cmake/rooms.cmake: room ${room} (layer ${layer}) stands on ${dep} (layer "
                              "${dep_layer}): a room stands only on rooms of earlier layers")
        endif()
        get_property(dep_closure GLOBAL PROPERTY SABELUNE_ROOM_${dep}_CLOSURE)
        list(APPEND closure ${dep} ${dep_closure})
      endforeach()
      list(REMOVE_DUPLICATES closure)
      set_property(GLOBAL PROPERTY SABELUNE_ROOM_${room}_CLOSURE ${closure})
      list(APPEND ordered ${room})
    endforeach()
  endforeach()
  foreach(room IN LISTS ordered)
    get_property(test_deps GLOBAL PROPERTY SABELUNE_ROOM_${room}_TEST_DEPS)
    foreach(dep IN LISTS test_deps)
      if(NOT dep IN_LIST rooms)
        message(FATAL_ERROR "cmake/rooms.cmake: the tests of ${room} stand on ${dep}, which is not a room")
      endif()
    endforeach()
  endforeach()
  set(${out} ${ordered} PARENT_SCOPE)
endfunction()

# A build step that fails when one of <files> (paths relative to the tree)
# includes a folder or room outside <reach>; <target> is built only after
# it passes. It reruns only when one of the files or the list changes.
function(sabelune_include_step folder kind target files reach)
  if(NOT files)
    return()
  endif()
  get_property(known GLOBAL PROPERTY SABELUNE_REACH_FOLDERS)
  list(APPEND known testing)
  list(REMOVE_ITEM reach ${folder})
  list(JOIN reach ", " stands)
  if(NOT stands)
    set(stands "nothing")
  endif()
  string(MAKE_C_IDENTIFIER "${folder}${kind}" id)
  set(rules ${CMAKE_BINARY_DIR}/includes/${id}.cmake)
  set(stamp ${CMAKE_BINARY_DIR}/includes/${id}.stamp)
  file(CONFIGURE OUTPUT ${rules} @ONLY CONTENT
       "set(SCOPE \"${folder}\")\nset(REACH \"${folder};${reach}\")\nset(STANDS \"${stands}\")\n\
set(KNOWN \"${known}\")\nset(FILES \"${files}\")\n")
  list(TRANSFORM files PREPEND ${CMAKE_SOURCE_DIR}/)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DRULES=${rules} -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
    DEPENDS ${files} ${rules} ${SABELUNE_ROOMS_LIST} ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking what ${folder}${kind} includes"
    VERBATIM)
  # A target of its own, so that the step waits for nothing the checked
  # target waits for (the moc runs, the generated data).
  add_custom_target(${id}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${id}_includes)
endfunction()

# Checks the program sources of <folder> before <target> and its tests and
# test support (which may reach testing/ and TEST_REACH too) before
# <test_target>.
function(sabelune_check_includes folder target)
  cmake_parse_arguments(C "" "TEST_TARGET" "REACH;TEST_REACH" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder}/*.cpp
       ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  set(tests ${files})
  list(FILTER tests INCLUDE REGEX "(_test\\.cpp|/test_support/.*)$")
  list(FILTER files EXCLUDE REGEX "(_test\\.cpp|/test_support/.*)$")
  sabelune_include_step(${folder} "" ${target} "${files}" "${C_REACH}")
  if(C_TEST_TARGET AND TARGET ${C_TEST_TARGET})
    sabelune_include_step(${folder} " tests" ${C_TEST_TARGET} "${tests}" "${C_REACH};${C_TEST_REACH};testing")
  endif()
endfunction()

# A top folder's include check, from its line in the list.
function(sabelune_check_folder name target)
  get_property(folders GLOBAL PROPERTY SABELUNE_REACH_FOLDERS)
  if(NOT name IN_LIST folders)
    message(FATAL_ERROR "cmake/rooms.cmake: ${name}/ has no sabelune_reach line: say what it may include")
  endif()
  get_property(reach GLOBAL PROPERTY SABELUNE_REACH_${name})
  sabelune_check_includes(${name} ${target} REACH ${reach} ${ARGN})
endfunction()

# One static library per room, linked with the rooms it stands on and the
# folders below features/, and one test program for the tests of every
# room (a program per room would cost a link each). Sets <out> to the room
# libraries, the highest layer first.
function(sabelune_rooms out)
  sabelune_rooms_in_order(rooms)
  get_property(below GLOBAL PROPERTY SABELUNE_REACH_features)
  set(libraries "")
  foreach(room IN LISTS rooms)
    get_property(deps GLOBAL PROPERTY SABELUNE_ROOM_${room}_DEPS)
    get_property(libs GLOBAL PROPERTY SABELUNE_ROOM_${room}_LIBS)
    list(TRANSFORM deps PREPEND sabelune_room_)
    sabelune_library(sabelune_room_${room} features/${room} ${deps} sabelune_data
                     $<TARGET_NAME_IF_EXISTS:sabelune_ui> ${libs})
    list(PREPEND libraries sabelune_room_${room})
  endforeach()
  sabelune_test_program(features ${libraries})
  foreach(room IN LISTS rooms)
    get_property(closure GLOBAL PROPERTY SABELUNE_ROOM_${room}_CLOSURE)
    get_property(test_deps GLOBAL PROPERTY SABELUNE_ROOM_${room}_TEST_DEPS)
    set(test_reach "")
    foreach(dep IN LISTS test_deps)
      get_property(dep_closure GLOBAL PROPERTY SABELUNE_ROOM_${dep}_CLOSURE)
      list(APPEND test_reach ${dep} ${dep_closure})
    endforeach()
    list(TRANSFORM closure PREPEND features/)
    list(TRANSFORM test_reach PREPEND features/)
    sabelune_check_includes(features/${room} sabelune_room_${room} REACH ${closure} ${below}
                            TEST_TARGET features_tests TEST_REACH ${test_reach})
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()
