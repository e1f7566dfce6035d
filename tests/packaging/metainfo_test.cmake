# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the AppStream modaliases, and the metainfo file the build generated:
#   cmake -DSOURCE_DIR=<repository> -DMETAINFO=<generated file> -DIDS=<vvvv:pppp,...>
#         -P metainfo_test.cmake
cmake_policy(VERSION 3.25)
include(${SOURCE_DIR}/packaging/metainfo/modaliases.cmake)

# FTDI's default IDs, in either case, give none; an ID of the programmer's own gives its line,
# also one under FTDI's vendor ID.
foreach(case
        "0403:6001,0403:6010,0403:6011,0403:6014,0403:6015=>"
        "0403:601c,0403:6048=>"
        "1209:7259,0403:6001=>    <modalias>usb:v1209p7259d*</modalias>"
        "0403:faf0=>    <modalias>usb:v0403pFAF0d*</modalias>")
  string(REPLACE "=>" ";" case "${case}")
  list(GET case 0 ids)
  list(LENGTH case parts)
  set(expected "")
  if(parts EQUAL 2)
    list(GET case 1 expected)
  endif()
  string(REPLACE "," ";" ids "${ids}")
  chipbench_appstream_modaliases("${ids}" lines)
  if(NOT lines STREQUAL expected)
    message(FATAL_ERROR "modaliases of ${ids}: '${lines}', not '${expected}'")
  endif()
endforeach()

file(READ ${METAINFO} metainfo)
string(REPLACE "," ";" ids "${IDS}")
chipbench_appstream_modaliases("${ids}" own)
string(REGEX MATCHALL "<modalias>[^<]*</modalias>" found "${metainfo}")
string(REGEX MATCHALL "<modalias>[^<]*</modalias>" wanted "${own}")
if(NOT found STREQUAL wanted)
  message(FATAL_ERROR "${METAINFO}: modaliases '${found}', not '${wanted}'")
endif()
string(FIND "${metainfo}" "<project_license>GPL-3.0-or-later</project_license>" licence)
if(licence EQUAL -1)
  message(FATAL_ERROR "${METAINFO} does not name the licence GPL-3.0-or-later")
endif()
