# Checks every include under src/kodrin/ against the layer table and fails on the first build
# after a file includes a folder its own folder may not see.
#
# Run as: cmake -DKODRIN_DIR=<src/kodrin> -DLAYER_TABLE=<generated table> -DSTAMP=<file> -P CheckLayers.cmake
# The table sets KODRIN_LAYERS (every folder) and KODRIN_SEES_<folder> (the folder itself and
# everything below it).
cmake_minimum_required(VERSION 3.25)
include(${LAYER_TABLE})

file(GLOB_RECURSE files RELATIVE ${KODRIN_DIR} ${KODRIN_DIR}/*.h ${KODRIN_DIR}/*.cpp)
list(SORT files)
set(errors "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" folder "${file}")
  if(NOT folder IN_LIST KODRIN_LAYERS)
    string(APPEND errors "src/kodrin/${file}: error: the folder ${folder} has no place in the layer table "
                         "(src/CMakeLists.txt)\n")
    continue()
  endif()
  file(STRINGS ${KODRIN_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "[\"<]([^\">]+)[\">]" _ "${line}")
    set(path "${CMAKE_MATCH_1}")
    set(reason "")
    if(line MATCHES "include[ \t]*\"" AND NOT path MATCHES "^kodrin/")
      # A path relative to the including file would slip past the table.
      set(reason "library headers are included as \"kodrin/<folder>/...\"")
    elseif(path MATCHES "\\.\\.")
      set(reason "no \"..\" in include paths")
    elseif(path MATCHES "^kodrin/([^/]+)/")
      set(target "${CMAKE_MATCH_1}")
      if(NOT target IN_LIST KODRIN_SEES_${folder})
        list(JOIN KODRIN_SEES_${folder} ", " sees)
        set(reason "${folder} may not include ${target} (${folder} sees: ${sees})")
      endif()
    endif()
    if(reason)
      # The line number, for an editor to jump to.
      file(READ ${KODRIN_DIR}/${file} content)
      string(FIND "${content}" "${line}" at)
      string(SUBSTRING "${content}" 0 ${at} before)
      string(REGEX MATCHALL "\n" newlines "${before}")
      list(LENGTH newlines count)
      math(EXPR number "${count} + 1")
      string(APPEND errors "src/kodrin/${file}:${number}: error: ${line}: ${reason}\n")
    endif()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "Includes against the layers (the table is in src/CMakeLists.txt):\n${errors}")
endif()
file(TOUCH ${STAMP})
