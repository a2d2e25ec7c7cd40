# Helpers that keep each component's CMakeLists short and its rules the same everywhere.

# Every sub-folder of the current folder that has a CMakeLists.txt is a component of its own and
# is added, in name order, so that a new component needs no line anywhere else.
#
#   ombrel_add_components()
function(ombrel_add_components)
    file(GLOB children CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
        ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    list(SORT children)
    foreach(child IN LISTS children)
        get_filename_component(dir ${child} DIRECTORY)
        add_subdirectory(${dir})
    endforeach()
endfunction()

# The folder whose sub-folders name a component's headers: src/ for the program's components,
# libs/ for what the program and its companions share. A component sees its own side and libs/,
# never the other side.
function(ombrel_include_root out)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/.*" "" top "${rel}")
    set(${out} ${PROJECT_SOURCE_DIR}/${top} PARENT_SCOPE)
endfunction()

# Logic libraries hold no window code: they may link Qt Core at most, never Gui or Widgets, so
# a Widgets header cannot even be found while compiling them. Moc runs for them: the engine tells
# the front ends what it does through Qt Core's signals.
#
#   ombrel_logic_library(<name> [SOURCES ...] [LIBS ...])
#
# Without SOURCES every *.cpp of the current folder is taken.
function(ombrel_logic_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(headers)
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
        # A header without a source of the same name is seen by moc only when listed. Listed
        # sources leave it out: two libraries of one folder would both compile its moc code.
        file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    endif()
    foreach(lib IN LISTS ARG_LIBS)
        if(lib MATCHES "Qt6::(Gui|Widgets|Multimedia)")
            message(FATAL_ERROR "${name} is a logic library and may not link ${lib}")
        endif()
    endforeach()
    add_library(${name} STATIC ${ARG_SOURCES} ${headers})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    ombrel_include_root(root)
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_LIBS})
endfunction()

# One test executable per *_test.cpp file of the current folder, each test registered with CTest.
# Tests run with the build tree as the program folder and with their own home folders, so they
# never touch the user's settings.
#
#   ombrel_tests([LIBS ...] [ENVIRONMENT ...])
include(GoogleTest)
function(ombrel_tests)
    cmake_parse_arguments(ARG "" "" "LIBS;ENVIRONMENT" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" prefix "${rel}")
    set(home ${CMAKE_BINARY_DIR}/test-home)
    foreach(test_source IN LISTS tests)
        get_filename_component(stem ${test_source} NAME_WE)
        set(target test_${prefix}_${stem})
        add_executable(${target} ${test_source})
        target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock ${ARG_LIBS})
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        target_compile_definitions(${target} PRIVATE
            OMBREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
            OMBREL_PROGRAM_DIR="${OMBREL_PROGRAM_DIR}")
        # The tests' environment goes through `env` in front of the test: the test discovery of
        # this CMake keeps only the first variable of an ENVIRONMENT property.
        set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
            "/usr/bin/env;LANGUAGE=en_GB;OMBREL_PROGRAM_DIR=${OMBREL_PROGRAM_DIR};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;QT_QPA_PLATFORM=offscreen;${ARG_ENVIRONMENT}")
        gtest_discover_tests(${target}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 30)
    endforeach()
endfunction()

# Window libraries hold the windows and their controllers: the only code that links Qt Widgets
# (and Multimedia for the player). Moc runs for them as for the logic libraries; uic for them alone.
#
#   ombrel_window_library(<name> [SOURCES ...] [LIBS ...])
#
# Without SOURCES every *.cpp of the current folder is taken.
function(ombrel_window_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${ARG_SOURCES} ${headers})
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON)
    ombrel_include_root(root)
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC Qt6::Widgets ${ARG_LIBS})
endfunction()
