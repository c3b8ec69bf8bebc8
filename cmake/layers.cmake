# The layer rule, checked on the sources' own include lines.
#
# tovik_layer_breaks(<out-var> <source-dir> <layers>) puts into <out-var> one
# line for every include of a code folder that breaks the rule:
#   - core/ includes only the standard library and core/;
#   - platform/ includes only platform/ (Qt and the C libraries are its own);
#   - a folder of TOVIK_LAYERS includes itself, core/, platform/ and the
#     folders of the layers below its own: not a folder above it, not a
#     neighbour of its own layer, not tests/, bench/ or any other folder;
#   - outside platform/, an include in angle brackets names the standard
#     library only (no Qt, no C library).
# "../" in an include is resolved against the including file's folder.
#
# The top CMakeLists.txt calls it at configure time; the build runs this file
# as a script (cmake -DTOP=... -DLAYERS=a,b|c,... -DSTAMP=... -P layers.cmake)
# whenever a source changes, so that an upward include added to an existing
# file stops the build before anything compiles.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# The C standard library's headers by their C names; the C++ names (<cstring>,
# <vector>) are the lower-case words without an ending.
set(_tovik_c_headers assert complex ctype errno fenv float inttypes iso646 limits locale math
    setjmp signal stdalign stdarg stdatomic stdbool stddef stdint stdio stdlib stdnoreturn string
    tgmath threads time uchar wchar wctype)

function(tovik_layer_breaks out top layers)
  set(_folders core platform)
  set(_rank_core 0)
  set(_rank_platform 0)
  set(_rank 1)
  foreach(_layer IN LISTS layers)
    string(REPLACE "|" ";" _in_layer "${_layer}")
    foreach(_f IN LISTS _in_layer)
      set(_rank_${_f} ${_rank})
      set(_layer_of_${_f} "${_layer}")
      list(APPEND _folders ${_f})
    endforeach()
    math(EXPR _rank "${_rank} + 1")
  endforeach()

  set(_breaks)
  foreach(_folder IN LISTS _folders)
    file(GLOB _files ${top}/${_folder}/*.cpp ${top}/${_folder}/*.h)
    foreach(_file IN LISTS _files)
      file(RELATIVE_PATH _who ${top} ${_file})
      file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include")
      foreach(_line IN LISTS _lines)
        # (a ";" in a line's comment splits it in two: the rest is no include)
        if(NOT _line MATCHES "^[ \t]*#[ \t]*include")
          continue()
        endif()
        if(_line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
          set(_inc "${CMAKE_MATCH_1}")
          if(_folder STREQUAL "platform")
            continue()
          endif()
          string(REGEX REPLACE "\\.h$" "" _c_name "${_inc}")
          if(_inc MATCHES "^[a-z_0-9]+$" OR (_inc MATCHES "\\.h$" AND _c_name IN_LIST _tovik_c_headers))
            continue()
          endif()
          if(_folder STREQUAL "core")
            list(APPEND _breaks "${_who} includes <${_inc}>: core/ includes only the standard library and core/")
          else()
            list(APPEND _breaks "${_who} includes <${_inc}>: only platform/ sees Qt and the C libraries, the other folders include the standard library and the project's folders")
          endif()
          continue()
        endif()
        if(NOT _line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
          list(APPEND _breaks "${_who}: an include that is not \"folder/file\" or <header>: ${_line}")
          continue()
        endif()
        set(_inc "${CMAKE_MATCH_1}")
        # A quoted include is looked for beside the including file first,
        # then from the top of the sources.
        if(_inc MATCHES "^\\.\\.?/" OR EXISTS ${top}/${_folder}/${_inc})
          get_filename_component(_abs ${top}/${_folder}/${_inc} ABSOLUTE)
        else()
          get_filename_component(_abs ${top}/${_inc} ABSOLUTE)
        endif()
        file(RELATIVE_PATH _what ${top} ${_abs})
        string(REGEX REPLACE "/.*" "" _to "${_what}")
        if(_to STREQUAL _folder)
          continue()
        endif()
        set(_head "${_who} includes \"${_inc}\"")
        if(NOT _what STREQUAL _inc)
          string(APPEND _head " (${_what})")
        endif()
        if(_what MATCHES "^\\.\\./")
          list(APPEND _breaks "${_head}: outside the sources")
        elseif(_folder STREQUAL "core")
          list(APPEND _breaks "${_head}: core/ includes only the standard library and core/")
        elseif(_folder STREQUAL "platform")
          list(APPEND _breaks "${_head}: platform/ is the base beneath every layer and includes only itself")
        elseif(_to STREQUAL "core" OR _to STREQUAL "platform")
          continue()
        elseif(NOT DEFINED _rank_${_to})
          list(APPEND _breaks "${_head}: ${_to}/ is no layer of the game, the game's folders include only themselves and the layers below them")
        elseif(_rank_${_to} LESS _rank_${_folder})
          continue()
        elseif(_rank_${_to} EQUAL _rank_${_folder})
          list(APPEND _breaks "${_head}: ${_folder}/ and ${_to}/ are one layer (${_layer_of_${_folder}}) and never include each other")
        else()
          list(APPEND _breaks "${_head}: that is upward, ${_to}/ (layer ${_rank_${_to}}: ${_layer_of_${_to}}) stands above ${_folder}/ (layer ${_rank_${_folder}}: ${_layer_of_${_folder}}), and a folder includes only itself and the layers below it")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${_breaks}" PARENT_SCOPE)
endfunction()

# tovik_check_layers(<source-dir> <layers>): stops with every break listed.
function(tovik_check_layers top layers)
  tovik_layer_breaks(_breaks "${top}" "${layers}")
  if(_breaks)
    list(JOIN _breaks "\n  " _text)
    list(JOIN layers ", " _order)
    message(FATAL_ERROR "the layer rule is broken (TOVIK_LAYERS in CMakeLists.txt, lowest first: "
                        "core and platform, then ${_order}):\n  ${_text}\n")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED TOP AND DEFINED LAYERS)
  string(REPLACE "," ";" _layers "${LAYERS}")
  tovik_check_layers("${TOP}" "${_layers}")
  if(DEFINED STAMP)
    file(TOUCH ${STAMP})
  endif()
endif()
