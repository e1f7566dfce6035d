# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the staged files: strips the programs as Debian's dh_strip does, dropping
# the symbols and the compiler's .comment and .note sections that nobody reads.
file(GLOB_RECURSE programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*)
if(NOT programs)
  message(FATAL_ERROR "no programs to strip under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_CHIPBENCH_STRIP} --strip-unneeded --remove-section=.comment
                          --remove-section=.note ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
