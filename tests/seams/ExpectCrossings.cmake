# Runs the include check on the tree ROOT (crossing/) and expects it to fail naming exactly the
# crossings that tree holds: includes next to the file, on the file's own side, of libs/ and of
# system headers pass.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -P ${CHECK}
    RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE ignored)
if(result EQUAL 0)
    message(FATAL_ERROR "the check passed a tree whose src/ and companions/ include each other")
endif()
set(expected
    "src/window/Window.cpp includes companions/runner/Runner.h"
    "companions/runner/Runner.cpp includes src/window/Window.h"
    "libs/shared/Shared.cpp includes companions/runner/Runner.h"
    "libs/shared/Shared.cpp includes src/window/Window.h")
foreach(line IN LISTS expected)
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the check did not name \"${line}\":\n${output}")
    endif()
endforeach()
string(REGEX MATCHALL "[^ \n]+ includes [^ \n]+\\.h" named "${output}")
list(LENGTH named count)
list(LENGTH expected expectedCount)
if(NOT count EQUAL expectedCount)
    message(FATAL_ERROR "the check named more than the crossings:\n${output}")
endif()
