# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the udev rule the build generated, and the one scripts/setup --udev generates from
# the USB IDs in force:
#   cmake -DSOURCE_DIR=<repository> -DRULE=<generated rule> -DIDS=<vvvv:pppp,...>
#         -DCLI=<built chipbench-cli> -DSCRATCH=<folder> -P udev_rule_test.cmake
include(${SOURCE_DIR}/packaging/udev/udev_rule.cmake)

# Exactly one line per pair, giving access to the seat's user and to the group plugdev;
# nothing else but comments.
function(check_rule rule ids)
  string(REPLACE "," ";" ids "${ids}")
  file(STRINGS ${rule} lines)
  list(FILTER lines EXCLUDE REGEX "^#|^$")
  list(LENGTH lines count)
  list(LENGTH ids expected)
  if(NOT count EQUAL expected)
    message(FATAL_ERROR "${rule}: ${count} rule lines for ${expected} IDs:\n${lines}")
  endif()
  foreach(id IN LISTS ids)
    string(TOLOWER "${id}" id)
    string(REPLACE ":" ";" pair "${id}")
    list(GET pair 0 vendor)
    list(GET pair 1 product)
    set(found 0)
    foreach(line IN LISTS lines)
      if(line MATCHES "^SUBSYSTEM==\"usb\"" AND line MATCHES "ATTR{idVendor}==\"${vendor}\""
         AND line MATCHES "ATTR{idProduct}==\"${product}\"" AND line MATCHES "TAG\\+=\"uaccess\""
         AND line MATCHES "GROUP=\"plugdev\"" AND line MATCHES "MODE=\"0660\"")
        math(EXPR found "${found} + 1")
      endif()
    endforeach()
    if(NOT found EQUAL 1)
      message(FATAL_ERROR "${rule}: ${found} lines for ${id} that give access:\n${lines}")
    endif()
  endforeach()
endfunction()

check_rule(${RULE} "${IDS}")

# scripts/setup --udev: the IDs in force, as usb-ids-in-force finds them, in a copy of the
# tree so that no build of the developer's and no real home folder is looked at.
set(tree ${SCRATCH}/tree)
file(REMOVE_RECURSE ${tree} ${SCRATCH}/xdg ${SCRATCH}/home)
file(MAKE_DIRECTORY ${tree}/packaging/udev ${tree}/common/d2xx ${SCRATCH}/xdg/chipbench
     ${SCRATCH}/home/.config/chipbench)
file(COPY ${SOURCE_DIR}/packaging/udev/usb-ids-in-force DESTINATION ${tree}/packaging/udev)
file(COPY ${SOURCE_DIR}/common/d2xx/CMakeLists.txt DESTINATION ${tree}/common/d2xx)
file(WRITE ${SCRATCH}/xdg/chipbench/chipbench.conf
     "; chipbench's settings\nlanguage = pl\nusb-ids = 1209:7259 ; ours\n[elsewhere]\nusb-ids = dead:beef\n")
file(WRITE ${SCRATCH}/home/.config/chipbench/chipbench.conf "usb-ids=0403:6015,1209:7259\n")

# Runs usb-ids-in-force with only the given variables of its own set; sets `setting`, `ids`
# and `error` in the caller, or fails when its exit code is not `expected`.
function(ids_in_force expected)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=CHIPBENCH_USB_IDS --unset=XDG_CONFIG_HOME
            --unset=SUDO_USER HOME=${SCRATCH}/nobody ${ARGN} bash ${tree}/packaging/udev/usb-ids-in-force
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT result EQUAL expected)
    message(FATAL_ERROR "usb-ids-in-force with ${ARGN}: exit ${result}, not ${expected}:\n${error}")
  endif()
  string(REGEX MATCH "^([^\n]*)\n([^\n]*)\n$" matched "${output}")
  set(setting "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(ids "${CMAKE_MATCH_2}" PARENT_SCOPE)
  set(error "${error}" PARENT_SCOPE)
endfunction()

# Checks what usb-ids-in-force prints with the variables given, and the rule made from it.
function(expect_in_force want_setting want_ids)
  ids_in_force(0 ${ARGN})
  string(REPLACE ";" "," ids_text "${ids}")
  string(REPLACE ";" "," want_ids "${want_ids}")
  if(NOT setting STREQUAL want_setting OR NOT ids_text STREQUAL want_ids)
    message(FATAL_ERROR "${ARGN}: '${setting}' '${ids}', not '${want_setting}' '${want_ids}'")
  endif()
  set(rule ${SCRATCH}/70-chipbench.rules)
  file(REMOVE ${rule})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${rule} "-DIDS=${ids}" "-DSETTING=${setting}"
            -P ${SOURCE_DIR}/packaging/udev/udev_rule.cmake
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN}: the rule for scripts/setup --udev could not be written")
  endif()
  check_rule(${rule} "${want_ids}")
endfunction()

set(xdg_conf ${SCRATCH}/xdg/chipbench/chipbench.conf)
set(home_conf ${SCRATCH}/home/.config/chipbench/chipbench.conf)

# The environment comes first, with or without a program to ask.
expect_in_force(CHIPBENCH_USB_IDS "1209:7259,0403:6001" CHIPBENCH_USB_IDS=1209:7259,0403:6001)
expect_in_force(CHIPBENCH_USB_IDS "1209:7259" CHIPBENCH_USB_IDS=1209:7259
                XDG_CONFIG_HOME=${SCRATCH}/xdg)

# Without a built chipbench-cli: the default list, but no settings file it cannot read.
chipbench_default_usb_ids(defaults)
expect_in_force("the default CHIPBENCH_USB_IDS" "${defaults}" CHIPBENCH_USB_IDS=)
ids_in_force(2 XDG_CONFIG_HOME=${SCRATCH}/xdg)
string(FIND "${error}" "cmake --build --preset default" told)
if(told EQUAL -1)
  message(FATAL_ERROR "a settings file without a program to read it: no way out in '${error}'")
endif()

# A build configured with its own IDs, and not built: its list before the default one.
file(WRITE ${tree}/build/default/CMakeCache.txt "CHIPBENCH_USB_IDS:STRING=1209:7259;0403:6014\n")
ids_in_force(0)
if(NOT setting STREQUAL "CHIPBENCH_USB_IDS of build/default" OR NOT ids STREQUAL "1209:7259;0403:6014")
  message(FATAL_ERROR "with a build of its own: '${setting}' '${ids}'")
endif()

# With build/default's chipbench-cli, it says what it takes: the user's chipbench.conf, else its
# build's list.
file(MAKE_DIRECTORY ${tree}/build/default/chipbench/cli)
file(CREATE_LINK ${CLI} ${tree}/build/default/chipbench/cli/chipbench-cli SYMBOLIC)
expect_in_force(CHIPBENCH_USB_IDS "1209:7259" CHIPBENCH_USB_IDS=1209:7259
                XDG_CONFIG_HOME=${SCRATCH}/xdg)
expect_in_force("usb-ids in ${xdg_conf}" "1209:7259" XDG_CONFIG_HOME=${SCRATCH}/xdg
                HOME=${SCRATCH}/home)
expect_in_force("usb-ids in ${home_conf}" "0403:6015,1209:7259" HOME=${SCRATCH}/home)
expect_in_force("usb-ids in ${home_conf}" "0403:6015,1209:7259" HOME=${SCRATCH}/home
                XDG_CONFIG_HOME=relative)
string(TOLOWER "${IDS}" built_ids)
expect_in_force("CHIPBENCH_USB_IDS of build/default" "${built_ids}")

# A settings file the programs refuse is refused here too, in the programs' words.
function(expect_refused text words)
  file(WRITE ${xdg_conf} "${text}")
  ids_in_force(2 XDG_CONFIG_HOME=${SCRATCH}/xdg)
  string(FIND "${error}" "${xdg_conf}: ${words}" named)
  if(named EQUAL -1)
    message(FATAL_ERROR "'${text}' is refused without naming the setting:\n${error}")
  endif()
endfunction()
expect_refused("usb-ids\n" "line 1 is not a \"name = value\" line")
expect_refused("usb-ids = 0403-6001\n" "usb-ids: \"0403-6001\" is not a list")

# A malformed list is refused, naming the setting it came from, rather than written as a rule
# that matches nothing.
foreach(bad "0403:60" "0403-6001" "0403:6001;vid:pid" "0403:6001,,1209:7259" "0403:6001,"
        "0403:6001, 1209:7259" "")
  execute_process(
    COMMAND ${CMAKE_COMMAND} "-DIDS=${bad}" "-DSETTING=usb-ids in /some/chipbench.conf"
            -DOUTPUT=${SCRATCH}/bad.rules -P ${SOURCE_DIR}/packaging/udev/udev_rule.cmake
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
  if(result EQUAL 0)
    message(FATAL_ERROR "the ID list '${bad}' was accepted")
  endif()
  string(FIND "${error}" "usb-ids in /some/chipbench.conf" named)
  if(named EQUAL -1)
    message(FATAL_ERROR "the refusal of '${bad}' does not name the setting:\n${error}")
  endif()
endforeach()
