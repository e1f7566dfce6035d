# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the udev rule that gives access to the devices in a list of "vvvv:pppp" pairs: to the
# user at the seat, and to the members of plugdev (SSH sessions, headless machines). Included
# by the build; scripts/setup --udev runs it on its own:
#   cmake -DOUTPUT=<file> [-DIDS=<vvvv:pppp,...>] [-DSETTING=<where IDS came from>]
#         -P packaging/udev/udev_rule.cmake
# Without IDS it takes the default list of common/d2xx/CMakeLists.txt, so there is one list.

# `ids` is separated by commas, as the programs take it, or by semicolons, as CMake lists are;
# `setting` names where it came from in an error.
function(chipbench_write_udev_rule ids setting output)
  set(matches "")
  string(REPLACE "," ";" ids "${ids}")
  foreach(id IN LISTS ids)
    set(hex4 "[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]")
    if(NOT id MATCHES "^(${hex4}):(${hex4})$")
      message(FATAL_ERROR "${setting}: '${id}' is not a VID:PID pair such as 0403:6001")
    endif()
    # udev compares with the device's attributes, which are lower-case.
    string(TOLOWER "${CMAKE_MATCH_1}" vendor)
    string(TOLOWER "${CMAKE_MATCH_2}" product)
    # uaccess lets logind hand the device to whoever sits at the seat; a session without a
    # seat gets nothing from it, hence the group.
    list(APPEND matches
         "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"${vendor}\", ATTR{idProduct}==\"${product}\", TAG+=\"uaccess\", GROUP=\"plugdev\", MODE=\"0660\"")
  endforeach()
  if(NOT matches)
    message(FATAL_ERROR "${setting} is empty: the udev rule would give access to nothing")
  endif()
  list(JOIN matches "\n" CHIPBENCH_UDEV_MATCHES)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/70-chipbench.rules.in ${output} @ONLY)
endfunction()

# The list common/d2xx/CMakeLists.txt gives CHIPBENCH_USB_IDS by default.
function(chipbench_default_usb_ids out)
  file(READ ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../common/d2xx/CMakeLists.txt text)
  if(NOT text MATCHES "set\\(CHIPBENCH_USB_IDS \"([^\"]*)\"")
    message(FATAL_ERROR "common/d2xx/CMakeLists.txt sets no default CHIPBENCH_USB_IDS")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT OUTPUT)
    message(FATAL_ERROR "usage: cmake -DOUTPUT=<file> [-DIDS=<vvvv:pppp,...>] [-DSETTING=<name>]"
                        " -P udev_rule.cmake")
  endif()
  if(NOT DEFINED IDS)
    chipbench_default_usb_ids(IDS)
    set(SETTING "the default CHIPBENCH_USB_IDS")
  endif()
  if(NOT SETTING)
    set(SETTING "CHIPBENCH_USB_IDS")
  endif()
  chipbench_write_udev_rule("${IDS}" "${SETTING}" "${OUTPUT}")
endif()
