# Checks the udev rule the build generated, and the one scripts/setup --udev generates:
#   cmake -DSOURCE_DIR=<repository> -DRULE=<generated rule> -DIDS=<vvvv:pppp,...>
#         -DSCRATCH=<folder> -P udev_rule_test.cmake
include(${SOURCE_DIR}/packaging/udev/udev_rule.cmake)

# Exactly one line per pair, each giving the seat's user access; nothing else but comments.
function(check_rule rule ids)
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
         AND line MATCHES "ATTR{idProduct}==\"${product}\"" AND line MATCHES "TAG\\+=\"uaccess\"")
        math(EXPR found "${found} + 1")
      endif()
    endforeach()
    if(NOT found EQUAL 1)
      message(FATAL_ERROR "${rule}: ${found} uaccess lines for ${id}")
    endif()
  endforeach()
endfunction()

string(REPLACE "," ";" ids "${IDS}")
check_rule(${RULE} "${ids}")

# The path scripts/setup --udev takes: the default list, read from the d2xx folder.
set(from_setup ${SCRATCH}/70-chipbench.rules)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${from_setup} -P ${SOURCE_DIR}/packaging/udev/udev_rule.cmake
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the rule for scripts/setup --udev could not be written")
endif()
chipbench_default_usb_ids(defaults)
check_rule(${from_setup} "${defaults}")

# A list with a malformed pair is refused rather than written as a rule that matches nothing.
foreach(bad "0403:60" "0403-6001" "0403:6001;vid:pid")
  execute_process(
    COMMAND ${CMAKE_COMMAND} "-DIDS=${bad}" -DOUTPUT=${SCRATCH}/bad.rules
            -P ${SOURCE_DIR}/packaging/udev/udev_rule.cmake
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(result EQUAL 0)
    message(FATAL_ERROR "the ID list '${bad}' was accepted")
  endif()
endforeach()
