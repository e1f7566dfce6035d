# SPDX-License-Identifier: GPL-3.0-or-later
# One place for the warning set, so every target is held to the same standard.
function(chipbench_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(CHIPBENCH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
