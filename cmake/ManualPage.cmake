# cmake -DHELP2MAN=... -DPROGRAM=widget-host -DOUTPUT=widget-host.1 -DWORK=dir -P ManualPage.cmake
# The manual page of widget-host from its own --help and --version: the general help, then a COMMANDS
# section with every command's help, taken from the command list of the general help.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE general RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed")
endif()
# Command names: the first word of the indented lines after the "Commands:" heading, up to a blank line;
# "a|b|c" names three.
string(REPLACE "\n" ";" lines "${general}")
set(in_commands OFF)
set(commands "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[A-Za-z ]*[Cc]ommands:$" OR line MATCHES "^SUBCOMMANDS:$")
    set(in_commands ON)
  elseif(in_commands AND line STREQUAL "")
    set(in_commands OFF)
  elseif(in_commands AND line MATCHES "^  ([a-z][a-z|-]*)")
    string(REPLACE "|" ";" names "${CMAKE_MATCH_1}")
    list(APPEND commands ${names})
  endif()
endforeach()
list(REMOVE_DUPLICATES commands)
if(NOT commands)
  message(FATAL_ERROR "no commands found in the help of ${PROGRAM}")
endif()
set(include "[COMMANDS]\n")
foreach(command IN LISTS commands)
  execute_process(COMMAND ${PROGRAM} ${command} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${command} --help failed")
  endif()
  # help2man reads the include file as roff: a leading dot or backslash must not start a request.
  string(REPLACE "\\" "\\e" help "${help}")
  string(APPEND include ".TP\n.B ${command}\n.nf\n${help}\n.fi\n")
endforeach()
file(WRITE ${WORK}/widget-host.h2m "${include}")
execute_process(
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section 1
          --name "preview, render, run and demo the word-of-the-day widgets"
          --include ${WORK}/widget-host.h2m --output ${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}")
endif()
