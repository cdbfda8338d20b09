# Fails when an include goes against the layers:
#   - a file of a library (or program) includes a header of a library that it
#     does not link, directly or through headers that belong to no library
#     (and the libraries link one way: the engine and the toolkit never each
#     other, nor the platform and the message-box calls anything of ours);
#   - a file of the toolkit (src/toolkit) includes a header from outside it;
#   - a file other than the ncurses backend's (CURSES_PREFIX*.cpp) includes
#     curses.
# Which files are in which library comes from the libraries' source lists
# (LAYERS, written at configure time): X.h belongs where X.cpp is built, so a
# new file is checked without changing this script.
#
#   cmake -DSOURCE_DIR=<repo> -DLAYERS=<targets.cmake> -DCURSES_PREFIX=<path under src> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required SOURCE_DIR LAYERS CURSES_PREFIX)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "check_layers: ${required} is not given")
  endif()
endforeach()
set(SRC "${SOURCE_DIR}/src")
include("${LAYERS}")  # LAYER_TARGETS, LAYER_SOURCE_DIR_<t>, LAYER_SOURCES_<t>, LAYER_LINKS_<t>

set(curses_header "^(ncursesw?/)?(n?cursesw?|term|termcap|panel|menu|form|unctrl|eti)\\.h$")
set(violations "")

# The quoted and the angled includes of a file (path under src).
function(read_includes file out_quoted out_angled)
  file(STRINGS "${SRC}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  set(quoted "")
  set(angled "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND quoted "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      list(APPEND angled "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out_quoted} "${quoted}" PARENT_SCOPE)
  set(${out_angled} "${angled}" PARENT_SCOPE)
endfunction()

# Every file under src: every file's own rules.
file(GLOB_RECURSE all_files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
foreach(file IN LISTS all_files)
  read_includes("${file}" quoted angled)
  foreach(header IN LISTS angled)
    string(FIND "${file}" "${CURSES_PREFIX}" at)
    if(header MATCHES "${curses_header}" AND NOT (at EQUAL 0 AND file MATCHES "\\.cpp$"))
      list(APPEND violations "${file} includes <${header}>: curses belongs in ${CURSES_PREFIX}*.cpp only")
    endif()
  endforeach()
  if(file MATCHES "^toolkit/")
    foreach(header IN LISTS quoted)
      if(NOT header MATCHES "^toolkit/")
        list(APPEND violations "${file} includes \"${header}\": the toolkit includes no application code")
      endif()
    endforeach()
  endif()
endforeach()

# Which library each file belongs to.
foreach(target IN LISTS LAYER_TARGETS)
  set(members "")
  foreach(source IN LISTS LAYER_SOURCES_${target})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${LAYER_SOURCE_DIR_${target}}" NORMALIZE)
    cmake_path(IS_PREFIX SRC "${source}" under_src)
    if(NOT under_src)
      continue()
    endif()
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY "${SRC}")
    list(APPEND members "${source}")
    string(REGEX REPLACE "\\.cpp$" ".h" header "${source}")
    if(NOT header STREQUAL source AND EXISTS "${SRC}/${header}")
      list(APPEND members "${header}")
    endif()
  endforeach()
  foreach(member IN LISTS members)
    set(OWNER_${member} "${target}")
  endforeach()
  set(MEMBERS_${target} "${members}")
endforeach()

# The libraries each target links, directly or through others; a target
# that reaches itself is a cycle.
foreach(target IN LISTS LAYER_TARGETS)
  set(reached "")
  set(pending "${LAYER_LINKS_${target}}")
  while(pending)
    list(POP_FRONT pending next)
    if(next IN_LIST LAYER_TARGETS AND NOT next IN_LIST reached)
      list(APPEND reached "${next}")
      list(APPEND pending ${LAYER_LINKS_${next}})
    endif()
  endwhile()
  if(target IN_LIST reached)
    list(JOIN reached ", " through)
    list(APPEND violations "${target} links itself through ${through}: the libraries depend one way")
  endif()
  list(APPEND reached "${target}")
  set(LINKED_${target} "${reached}")
endforeach()

# The layers themselves: what each may never link, so that an include cannot
# be made legal by linking against the layers.
set(never_linked_kestrum_platform kestrum_uicalls kestrum_engine kestrum_toolkit kestrum_terminal kestrum_windows)
set(never_linked_kestrum_uicalls kestrum_platform kestrum_engine kestrum_toolkit kestrum_terminal kestrum_windows)
set(never_linked_kestrum_engine kestrum_toolkit kestrum_terminal kestrum_windows)
set(never_linked_kestrum_toolkit kestrum_engine kestrum_terminal kestrum_windows)
foreach(target kestrum_platform kestrum_uicalls kestrum_engine kestrum_toolkit)
  if(NOT target IN_LIST LAYER_TARGETS)
    list(APPEND violations "${target} is not among the libraries: the layers have changed, and this check with them?")
    continue()
  endif()
  foreach(forbidden IN LISTS never_linked_${target})
    if(forbidden IN_LIST LINKED_${target})
      list(APPEND violations "${target} links ${forbidden}, against the layers")
    endif()
  endforeach()
endforeach()

# Checks the quoted includes of file for target; a header of no library is
# followed into, as its includes are made by whoever includes it.
function(check_owners target file chain)
  read_includes("${file}" quoted angled)
  foreach(header IN LISTS quoted)
    if(NOT EXISTS "${SRC}/${header}")
      continue()  # not a header of src
    endif()
    set(owner "${OWNER_${header}}")
    if(owner STREQUAL "")
      if(NOT "${header}" IN_LIST chain)
        check_owners("${target}" "${header}" "${chain};${header}")
        set(violations "${violations}" PARENT_SCOPE)
      endif()
    elseif(NOT owner IN_LIST LINKED_${target})
      string(REPLACE ";" " -> " path "${chain}")
      list(APPEND violations "${path} includes \"${header}\" of ${owner}, which ${target} does not link")
      set(violations "${violations}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

foreach(target IN LISTS LAYER_TARGETS)
  foreach(member IN LISTS MEMBERS_${target})
    check_owners("${target}" "${member}" "${member}")
  endforeach()
endforeach()

list(REMOVE_DUPLICATES violations)
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes and links against the layers:\n  ${text}")
endif()
list(LENGTH all_files checked)
message(STATUS "Layers hold: ${checked} files under src checked")
