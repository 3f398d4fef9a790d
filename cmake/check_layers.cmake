# The layer rule as a build step: each folder of the console library and each program may include only the
# layers below it, and only console/system (and what runs on it) may include the operating system's headers.
# Programs see the facade and the few core headers it hands out, never what runs a console
# (console/facade/runner.h), and call none of the console's functions meant for tests (named ...ForTesting).
# Run as: cmake -DSOURCE_DIR=<project root> -DSTAMP=<file written on success> -P check_layers.cmake
cmake_minimum_required(VERSION 3.20)
set(os_headers unistd.h fcntl.h filesystem ctime time.h csignal signal.h poll.h termios.h dlfcn.h pthread.h
    thread fstream iostream dirent.h curses.h ncurses.h term.h)
set(os_prefixes sys/ alsa/ cups/ ncursesw/)

set(core console/core/)
set(facade console/facade/console.h console/facade/colours.h)
set(runner console/facade/runner.h)
set(program_view ${facade} console/app/app.h console/core/keys.h console/core/text_file.h console/core/printer.h
    console/core/number_format.h console/core/number_read.h console/core/cp437.h console/core/file_group.h
    console/core/whole_file.h console/core/float_math.h console/facade/background_file.h)

set(errors "")

# Sets <out> to TRUE when <text> starts with one of the prefixes.
function(starts_with_any out text)
  set(found FALSE)
  foreach(prefix ${ARGN})
    string(FIND "${text}" "${prefix}" at)
    if(at EQUAL 0)
      set(found TRUE)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# check(<glob relative to SOURCE_DIR> <os headers allowed: ON/OFF> <test hooks allowed: ON/OFF>
#       <allowed include prefixes>...)
function(check pattern os_allowed hooks_allowed)
  file(GLOB files ${SOURCE_DIR}/${pattern})
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include|ForTesting[ \t]*\\(")
    file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
    foreach(line ${lines})
      if(line MATCHES "([A-Za-z_0-9]*ForTesting)[ \t]*\\(")
        if(NOT hooks_allowed)
          list(APPEND errors "${name} calls ${CMAKE_MATCH_1}, which is for tests only")
        endif()
      elseif(line MATCHES "include[ \t]*\"([^\"]+)\"")
        set(header ${CMAKE_MATCH_1})
        starts_with_any(ok "${header}" ${ARGN})
        if(NOT ok)
          list(APPEND errors "${name} includes \"${header}\", which its layer may not use")
        endif()
      elseif(NOT os_allowed AND line MATCHES "include[ \t]*<([^>]+)>")
        set(header ${CMAKE_MATCH_1})
        starts_with_any(os "${header}" ${os_prefixes})
        if(os OR header IN_LIST os_headers)
          list(APPEND errors "${name} includes <${header}>: only console/system touches the operating system")
        endif()
      endif()
    endforeach()
  endforeach()
  set(errors ${errors} PARENT_SCOPE)
endfunction()

# Every file of the console library lies in a layer's folder: a file loose at console/ belongs to no layer.
file(GLOB loose LIST_DIRECTORIES false ${SOURCE_DIR}/console/*.h ${SOURCE_DIR}/console/*.cpp)
foreach(file ${loose})
  file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
  list(APPEND errors "${name} lies outside every layer's folder")
endforeach()

check("console/core/*" OFF ON ${core})
check("console/terminal/*" OFF ON ${core} console/terminal/)
check("console/facade/*" OFF ON ${core} console/facade/)
check("console/app/*" ON ON ${core} console/facade/ console/app/ console/system/)
check("console/system/*" ON ON ${core} console/terminal/ console/system/)
check("console/testing/*" ON ON ${core} ${facade} ${runner} console/system/ console/testing/)
check("guide/*" OFF OFF guide/ ${program_view})
check("formulator/*" OFF OFF formulator/ ${program_view})

if(errors)
  list(JOIN errors "\n  " report)
  message(FATAL_ERROR "Layer rule broken:\n  ${report}")
endif()
if(STAMP)
  file(WRITE ${STAMP} "")
endif()
