# SPDX-License-Identifier: GPL-3.0-or-later
# The AppStream modaliases for a list of "vvvv:pppp" USB IDs. FTDI's factory-default IDs are left
# out: every adapter built on FTDI's chips carries them unless its maker set IDs of its own, so
# a software centre would offer chipbench for any USB serial cable.
set(CHIPBENCH_GENERIC_USB_IDS 0403:6001 0403:6006 0403:6010 0403:6011 0403:6014 0403:6015
                              0403:601C 0403:6048)

# Sets `out` to the <modalias> lines, one per ID of the programmer's own, joined by line feeds.
function(chipbench_appstream_modaliases ids out)
  set(lines "")
  foreach(id IN LISTS ids)
    string(TOUPPER "${id}" id)
    if(id IN_LIST CHIPBENCH_GENERIC_USB_IDS)
      continue()
    endif()
    string(REPLACE ":" "p" id "${id}")
    list(APPEND lines "    <modalias>usb:v${id}d*</modalias>")
  endforeach()
  list(JOIN lines "\n" joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()
