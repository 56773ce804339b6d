# Run by CTest: cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -DPAGES_DIR=... -P CheckInstall.cmake
set(problems "")
macro(problem text)
  string(APPEND problems "  ${text}\n")
endmacro()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${err}")
endif()

set(expected
  bin/flugkreisel-tool
  bin/boardsim
  share/applications/flugkreisel-tool.desktop
  share/metainfo/io.github.flugkreisel_tool.flugkreisel-tool.metainfo.xml
  share/icons/hicolor/scalable/apps/flugkreisel-tool.svg
  share/man/man1/flugkreisel-tool.1.gz
  share/man/man1/boardsim.1.gz
  share/doc/flugkreisel-tool/README.md
  share/doc/flugkreisel-tool/copyright
  share/doc/flugkreisel-tool/changelog.gz)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/flugkreisel-tool.png)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${f}")
    problem("missing ${f}")
  endif()
endforeach()

# The menu starts a program that is installed and shows an icon that is installed.
file(STRINGS "${PREFIX}/share/applications/flugkreisel-tool.desktop" exec REGEX "^Exec=")
file(STRINGS "${PREFIX}/share/applications/flugkreisel-tool.desktop" icon REGEX "^Icon=")
string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" exec "${exec}")
string(REGEX REPLACE "^Icon=" "" icon "${icon}")
if(NOT EXISTS "${PREFIX}/bin/${exec}")
  problem("the desktop entry starts \"${exec}\", which is not in bin/")
endif()
if(NOT EXISTS "${PREFIX}/share/icons/hicolor/scalable/apps/${icon}.svg")
  problem("the desktop entry shows the icon \"${icon}\", which is not installed")
endif()

# The installed program runs and tells the project's version, then its licence, which the
# copyright file names too.
execute_process(COMMAND "${PREFIX}/bin/flugkreisel-tool" --version
                RESULT_VARIABLE rc OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "\n.*" "" first "${out}")
if(NOT rc EQUAL 0 OR NOT first STREQUAL "flugkreisel-tool ${VERSION}")
  problem("flugkreisel-tool --version gave ${rc} and \"${first}\", not \"flugkreisel-tool ${VERSION}\"")
endif()
if(NOT out MATCHES "\nLicense GPL-3.0-or-later ")
  problem("flugkreisel-tool --version does not name the licence: \"${out}\"")
endif()
if(EXISTS "${PREFIX}/share/doc/flugkreisel-tool/copyright")
  file(READ "${PREFIX}/share/doc/flugkreisel-tool/copyright" copyright)
  if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     OR NOT copyright MATCHES "\nLicense: GPL-3\\+\n")
    problem("the copyright file is not the machine-readable one under GPL-3+")
  endif()
endif()

# Each man page names every long option its program's --help names.
find_program(GROFF groff)
foreach(program flugkreisel-tool boardsim)
  execute_process(COMMAND "${PREFIX}/bin/${program}" --help
                  RESULT_VARIABLE rc OUTPUT_VARIABLE help ERROR_QUIET)
  if(NOT rc EQUAL 0)
    problem("${program} --help exited with ${rc}")
  endif()
  file(READ "${PAGES_DIR}/${program}.1" page)
  string(REGEX MATCHALL "--[a-z][a-z0-9-]*" options "${help}")
  list(REMOVE_DUPLICATES options)
  foreach(option IN LISTS options)
    string(REPLACE "-" "\\-" troff "${option}")
    string(FIND "${page}" "${troff}" at)
    if(at EQUAL -1)
      problem("${program}.1 does not mention ${option}, which --help lists")
    endif()
  endforeach()
  if(GROFF)
    execute_process(COMMAND "${GROFF}" -man -ww -z "${PAGES_DIR}/${program}.1"
                    RESULT_VARIABLE rc ERROR_VARIABLE warnings)
    if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
      problem("groff on ${program}.1: ${warnings}")
    endif()
  endif()
endforeach()

if(NOT problems STREQUAL "")
  message(FATAL_ERROR "Install layout in ${PREFIX}:\n${problems}")
endif()
