# cmake -DSOURCE=<tree> -P IncludeLayers.cmake
#
# The layers' includes point one way. Each source folder below may include,
# besides its own files and the system's, only the folders named after it;
# every quoted include of its .h and .cpp files is checked, and a folder of
# SOURCE with sources of its own that the table does not name is an error too,
# so that a new folder takes its place in the layers. tests/ and bench/ may use
# everything and are not checked.
cmake_minimum_required(VERSION 3.20)

set(platform "platform/vcl platform/rtl platform/win")
set(layers
  "platform/win:"
  "platform/rtl:platform/win"
  "platform/vcl:platform/rtl platform/win"
  "platform/ui:${platform}"
  "imaging:${platform}"
  "hostapi:${platform}"
  "strings:${platform}"
  "forms:${platform}"
  # The two dialogs meet through the names that they share.
  "export:jpegdialog imaging hostapi strings forms ${platform}"
  "jpegdialog:export imaging hostapi strings forms ${platform}"
  "main:export jpegdialog imaging hostapi strings forms ${platform}"
  # The host meets the plug-in through hostapi/ alone.
  "host:hostapi platform/ui ${platform}"
  # The fuzz targets feed the platform's readers.
  "fuzz:${platform}")

# The layer of a path: platform/<part> below platform/, else its top folder.
function(layer_of path out)
  if(path MATCHES "^(platform/[^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "(the top folder)" PARENT_SCOPE)
  endif()
endfunction()

set(failures)
set(named)
foreach(layer ${layers})
  string(REGEX MATCH "^([^:]+):(.*)$" _ "${layer}")
  set(folder ${CMAKE_MATCH_1})
  string(REPLACE " " ";" allowed "${CMAKE_MATCH_2}")
  list(APPEND allowed ${folder})
  list(APPEND named ${folder})
  file(GLOB_RECURSE sources RELATIVE ${SOURCE} ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  if(NOT sources)
    list(APPEND failures "${folder}/ holds no sources")
  endif()
  foreach(source ${sources})
    file(STRINGS ${SOURCE}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" path "${line}")
      layer_of("${path}" target)
      if(NOT target IN_LIST allowed)
        list(APPEND failures "${source} includes \"${path}\": ${folder}/ may not use ${target}")
      endif()
    endforeach()
  endforeach()
endforeach()

# Every folder with sources of its own has a place in the table. Build folders
# (those holding a CMakeCache.txt) are no part of the tree.
file(GLOB tops RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(top ${tops})
  if(NOT IS_DIRECTORY ${SOURCE}/${top} OR top MATCHES "^(tests|bench|\\..*)$"
     OR EXISTS ${SOURCE}/${top}/CMakeCache.txt)
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${SOURCE} ${SOURCE}/${top}/*.h ${SOURCE}/${top}/*.cpp)
  foreach(source ${sources})
    layer_of("${source}" folder)
    if(NOT folder IN_LIST named)
      list(APPEND failures "${source}: ${folder}/ has no place in the layers of tests/tree/IncludeLayers.cmake")
    endif()
  endforeach()
endforeach()

if(failures)
  list(REMOVE_DUPLICATES failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
