# Run by the build (cmake/layers.cmake) as
#   cmake -DROOT=<tree> -DRULES=<file> -DSTAMP=<file> -P check_includes.cmake
# RULES sets SCOPE (the folder or room checked), REACH (what it may include),
# STANDS (the same, for the message), KNOWN (the top folders the rule speaks
# of) and FILES (relative to ROOT). Every #include "<folder>/..." of a known
# folder outside REACH is reported as file:line; any fails the step, and
# only a clean pass leaves the stamp.
cmake_minimum_required(VERSION 3.25)
include(${RULES})
file(REMOVE ${STAMP})

set(faults 0)
foreach(rel IN LISTS FILES)
  file(STRINGS ${ROOT}/${rel} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
  foreach(include IN LISTS includes)
    string(REGEX MATCH "\"([a-z_]+)/([a-z0-9_]*)" _ "${include}")
    set(top ${CMAKE_MATCH_1})
    if(NOT top IN_LIST KNOWN)
      continue()
    endif()
    # A room is named by its folder under features/; "features" in REACH
    # stands for every room.
    set(unit ${top})
    if(top STREQUAL "features")
      set(unit features/${CMAKE_MATCH_2})
    endif()
    if(unit IN_LIST REACH OR top IN_LIST REACH)
      continue()
    endif()
    file(READ ${ROOT}/${rel} text)
    string(FIND "${text}" "${include}" at)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks line)
    math(EXPR line "${line} + 1")
    message(NOTICE "${rel}:${line}: ${SCOPE} may not include ${unit} (it stands on: ${STANDS})")
    math(EXPR faults "${faults} + 1")
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${SCOPE}: ${faults} include(s) outside what cmake/rooms.cmake lets it stand on")
endif()
file(TOUCH ${STAMP})
