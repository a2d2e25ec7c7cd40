# Runs the include check on the tree ROOT (layers/) and expects it to fail naming exactly the one
# pair of src/ folders that include each other there: one-way includes, an include that resolves
# nowhere and the window folders' includes of each other pass.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -P ${CHECK}
    RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE ignored)
if(result EQUAL 0)
    message(FATAL_ERROR "the check passed a tree whose src/alpha and src/beta include each other")
endif()
set(expected "src/alpha and src/beta include each other: src/alpha/Alpha.h includes beta/Beta.h, src/beta/Beta.cpp includes alpha/Alpha.h")
string(FIND "${output}" "${expected}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name \"${expected}\":\n${output}")
endif()
string(REGEX MATCHALL "include each other" named "${output}")
list(LENGTH named count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the check named more than the one pair:\n${output}")
endif()
