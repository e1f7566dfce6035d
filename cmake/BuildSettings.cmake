# SPDX-License-Identifier: GPL-3.0-or-later
# Build-time settings of chipbench, handed to the code through one generated header.
# The defaults use reserved names so that an unconfigured build never contacts a real server.
set(CHIPBENCH_UPDATE_URL "http://update.example/update.dat"
    CACHE STRING "Plain-HTTP address of the version descriptor")
set(CHIPBENCH_VENDOR_WEB_ADDRESS "www.vendor.example"
    CACHE STRING "Vendor web address shown in messages")
set(CHIPBENCH_DISTRIBUTOR_WEB_ADDRESS "www.distributor.example"
    CACHE STRING "Distributor web address shown in the German messages")

# The values become C string literals, so characters that would end or escape one are refused.
foreach(setting CHIPBENCH_UPDATE_URL CHIPBENCH_VENDOR_WEB_ADDRESS CHIPBENCH_DISTRIBUTOR_WEB_ADDRESS)
  if("${${setting}}" MATCHES "[\"\\\\\n]")
    message(FATAL_ERROR "${setting} must not contain quotes, backslashes or line breaks")
  endif()
endforeach()
if(NOT CHIPBENCH_UPDATE_URL MATCHES "^http://")
  message(FATAL_ERROR "CHIPBENCH_UPDATE_URL must be a plain http:// address")
endif()

configure_file(${PROJECT_SOURCE_DIR}/cmake/build_settings.h.in
               ${PROJECT_BINARY_DIR}/generated/chipbench/build_settings.h @ONLY)

add_library(cb_build_settings INTERFACE)
target_include_directories(cb_build_settings INTERFACE ${PROJECT_BINARY_DIR}/generated)
