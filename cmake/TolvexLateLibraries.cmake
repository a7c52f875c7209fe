# tolvex_late_libraries(<target> SYMBOLS <list file> LIBRARIES <linked libraries...>
#                       INCLUDE_TARGETS <their targets...>): a static library whose users call the listed
# functions of the given shared libraries without linking them: each function gets a stand-in that loads
# the libraries at the first call (src/framework/core/late_libraries.h). The libraries' run-time names
# (SONAME) are read from the files at configure time. <target> names the set's table, thunk and resolver,
# so sets never meet; a function belongs to one set only. x86-64 only; elsewhere (and with
# -DTOLVEX_LATE_LIBRARIES=OFF) the target links the libraries directly.
function(tolvex_late_libraries name)
  cmake_parse_arguments(ARG "" "SYMBOLS" "LIBRARIES;INCLUDE_TARGETS" ${ARGN})
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$" OR NOT TOLVEX_LATE_LIBRARIES)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_INCLUDE_TARGETS})
    return()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ARG_SYMBOLS}")
  file(STRINGS "${ARG_SYMBOLS}" lines)
  set(symbols "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line AND NOT line MATCHES "^#")
      if(NOT line MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "${ARG_SYMBOLS}: not a function name: ${line}")
      endif()
      list(APPEND symbols "${line}")
    endif()
  endforeach()
  set(sonames "")
  foreach(library IN LISTS ARG_LIBRARIES)
    execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${library}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
    if(failed OR NOT dump MATCHES "SONAME +([^\n ]+)")
      message(FATAL_ERROR "cannot read the run-time name of ${library}")
    endif()
    string(APPEND sonames "\"${CMAKE_MATCH_1}\", ")
  endforeach()
  # The thunk: keeps the argument registers (and %al, the vector-register count of a variadic call) and
  # the entry's index in %r11, resolves, restores and jumps through the entry.
  set(table "${name}_table")
  set(thunk "${name}_thunk")
  set(resolve "${name}_resolve")
  set(text "// Generated from ${ARG_SYMBOLS}. Do not edit.\n#include \"framework/core/late_libraries.h\"\n\n#include <iterator>\n#include <mutex>\n\n")
  string(APPEND text "extern \"C\" {\nextern void* ${table}[];\nvoid ${resolve}();\n}\n\nnamespace {\n\n")
  string(APPEND text "const char* const LIBRARIES[] = {${sonames}};\nconst char* const NAMES[] = {\n")
  foreach(symbol IN LISTS symbols)
    string(APPEND text "    \"${symbol}\",\n")
  endforeach()
  list(LENGTH symbols count)
  string(APPEND text "};\n\n}  // namespace\n\n"
    "extern \"C\" void ${resolve}() {\n    static std::once_flag once;\n"
    "    std::call_once(once, [] {\n        framework::core::load_late_libraries(LIBRARIES, std::size(LIBRARIES), NAMES, ${count}, ${table});\n    });\n}\n\n"
    "__asm__(R\"(\n")
  # Each section is pushed and popped, so the compiler's own code after this block stays where it was.
  string(APPEND text "    .pushsection .data\n    .p2align 3\n    .globl ${table}\n    .hidden ${table}\n${table}:\n")
  foreach(symbol IN LISTS symbols)
    string(APPEND text "    .quad ${thunk}\n")
  endforeach()
  string(APPEND text "    .popsection\n    .pushsection .text\n    .p2align 4\n    .type ${thunk}, @function\n${thunk}:\n"
    "    pushq %rbp\n    movq %rsp, %rbp\n"
    "    pushq %rdi\n    pushq %rsi\n    pushq %rdx\n    pushq %rcx\n    pushq %r8\n    pushq %r9\n    pushq %rax\n    pushq %r11\n"
    "    subq $128, %rsp\n")
  foreach(i RANGE 7)
    math(EXPR offset "${i} * 16")
    string(APPEND text "    movdqa %xmm${i}, ${offset}(%rsp)\n")
  endforeach()
  string(APPEND text "    call ${resolve}\n")
  foreach(i RANGE 7)
    math(EXPR offset "${i} * 16")
    string(APPEND text "    movdqa ${offset}(%rsp), %xmm${i}\n")
  endforeach()
  string(APPEND text "    addq $128, %rsp\n"
    "    popq %r11\n    popq %rax\n    popq %r9\n    popq %r8\n    popq %rcx\n    popq %rdx\n    popq %rsi\n    popq %rdi\n"
    "    popq %rbp\n    leaq ${table}(%rip), %r10\n    jmp *(%r10,%r11,8)\n"
    "    .size ${thunk}, .-${thunk}\n")
  set(index 0)
  foreach(symbol IN LISTS symbols)
    math(EXPR offset "${index} * 8")
    string(APPEND text "    .p2align 4\n    .globl ${symbol}\n    .hidden ${symbol}\n    .type ${symbol}, @function\n${symbol}:\n"
      "    movl $${index}, %r11d\n    jmp *${table}+${offset}(%rip)\n    .size ${symbol}, .-${symbol}\n")
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND text "    .popsection\n    .pushsection .note.GNU-stack,\"\",@progbits\n    .popsection\n)\");\n")
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${name}_stand_ins.cpp")
  # Written only when it changes, so a configure run does not rebuild the users.
  file(WRITE "${generated}.new" "${text}")
  file(COPY_FILE "${generated}.new" "${generated}" ONLY_IF_DIFFERENT)
  add_library(${name} STATIC "${generated}")
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src")
  # The users take the headers (and compile options) from the libraries' targets, not their link.
  foreach(target IN LISTS ARG_INCLUDE_TARGETS)
    target_include_directories(${name} PUBLIC $<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_options(${name} PUBLIC $<TARGET_PROPERTY:${target},INTERFACE_COMPILE_OPTIONS>)
  endforeach()
  target_link_libraries(${name} PUBLIC framework_core)
endfunction()
