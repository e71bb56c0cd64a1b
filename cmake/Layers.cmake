# The folders of game/ keep the order of game/layers.txt in the build itself: the code of a
# folder is compiled with an include root of its own that holds only that folder and those
# before it, so an include going up the order does not compile. The files at game/'s root
# see every folder. An include still listed in tests/game/upward_includes.txt widens its
# folder's root by the folder it reaches (and all that one sees) until it is undone;
# tests/game/LayersTest.cpp holds each header to the order too, wherever it is included.
# Expects the `game` target, its sources in GAME_SOURCES and the include roots' folder in
# TUFTON_INC.
set(layers_file ${CMAKE_SOURCE_DIR}/game/layers.txt)
set(upward_file ${CMAKE_SOURCE_DIR}/tests/game/upward_includes.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${layers_file} ${upward_file})
file(STRINGS ${layers_file} layer_lines REGEX "^[^#]")
file(STRINGS ${upward_file} upward_lines REGEX "^[^#]")

# What a folder's headers see by its place: itself and every folder before it.
set(layers "")
foreach(line IN LISTS layer_lines)
  string(STRIP "${line}" folder)
  if(folder STREQUAL "")
    continue()
  endif()
  list(APPEND layers ${folder})
  set(headers_see_${folder} ${layers})
  set(sources_reach_${folder} "")
endforeach()

# The listed upward includes: "game/<folder>/<file> game/<folder>/<header>". One in a header
# is needed wherever that header is included; one in a source file only by its folder.
foreach(line IN LISTS upward_lines)
  if(NOT line MATCHES "^game/([^/ ]+)/([^ ]+) game/([^/ ]+)/")
    message(FATAL_ERROR "${upward_file}: not \"game/<folder>/<file> game/<folder>/<header>\": ${line}")
  endif()
  set(from ${CMAKE_MATCH_1})
  set(including ${CMAKE_MATCH_2})
  set(to ${CMAKE_MATCH_3})
  if(NOT from IN_LIST layers OR NOT to IN_LIST layers)
    message(FATAL_ERROR "${upward_file}: a folder not in ${layers_file}: ${line}")
  endif()
  if(including MATCHES "\\.h$")
    list(APPEND headers_see_${from} ${to})
  else()
    list(APPEND sources_reach_${from} ${to})
  endif()
endforeach()

# Headers seen bring what they see, until nothing more is added.
set(widened TRUE)
while(widened)
  set(widened FALSE)
  foreach(folder IN LISTS layers)
    foreach(seen IN LISTS headers_see_${folder})
      foreach(more IN LISTS headers_see_${seen})
        if(NOT more IN_LIST headers_see_${folder})
          list(APPEND headers_see_${folder} ${more})
          set(widened TRUE)
        endif()
      endforeach()
    endforeach()
  endforeach()
endwhile()

# A folder's sources see what its headers see, and what the headers they reach up to see.
foreach(folder IN LISTS layers)
  set(sees_${folder} ${headers_see_${folder}})
  foreach(reached IN LISTS sources_reach_${folder})
    list(APPEND sees_${folder} ${headers_see_${reached}})
  endforeach()
  list(REMOVE_DUPLICATES sees_${folder})
endforeach()

# One include root per folder, made afresh on every configure so a folder sees no more
# than it does now. The links are removed, never what they point to.
set(layer_roots ${TUFTON_INC}/layers)
file(REMOVE_RECURSE ${layer_roots})
foreach(folder IN LISTS layers)
  file(MAKE_DIRECTORY ${layer_roots}/${folder}/game)
  foreach(seen IN LISTS sees_${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/game/${seen} ${layer_roots}/${folder}/game/${seen} SYMBOLIC)
  endforeach()
endforeach()

# A file in a folder not in the order gets no game root at all, so it cannot build.
foreach(source IN LISTS GAME_SOURCES)
  file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR}/game ${source})
  if(path MATCHES "^([^/]+)/")
    if(CMAKE_MATCH_1 IN_LIST layers)
      set_source_files_properties(${source} PROPERTIES INCLUDE_DIRECTORIES ${layer_roots}/${CMAKE_MATCH_1})
    endif()
  else()
    set_source_files_properties(${source} PROPERTIES INCLUDE_DIRECTORIES ${TUFTON_INC}/game_root)
  endif()
endforeach()
