# Installs the build into a prefix of its own and re-encodes a clip with the installed ombrel-cli,
# started through its bin/ link: the job must find every program, plug-in and page in the installed
# program folder, none in the build tree.
#
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -P InstalledTreeRunsAJob.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

foreach(file bin/ombrel bin/ombrel-cli lib/ombrel/ombrel lib/ombrel/OmbrelShell
        lib/ombrel/VirtualDubMod/VirtualDubMod lib/ombrel/Azid/azid lib/ombrel/Lame/lame
        lib/ombrel/Lame/Modes_en.html lib/ombrel/libombrel-avs.so lib/ombrel/Filters/Logo.vdf
        lib/ombrel/Filters/VSFilter.dll lib/ombrel/Filters/textsub.vdf
        share/applications/ombrel.desktop share/metainfo/ombrel.metainfo.xml
        share/icons/hicolor/scalable/apps/ombrel.svg share/icons/hicolor/48x48/apps/ombrel.png
        share/man/man1/ombrel.1.gz share/man/man1/ombrel-cli.1.gz share/doc/ombrel/copyright)
    if(NOT EXISTS ${prefix}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

# A 4 s clip with sound, in a home of its own.
set(clip ${WORK_DIR}/clip.avi)
execute_process(COMMAND ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25
        -f lavfi -i sine=frequency=440:sample_rate=44100 -t 4 -c:v mpeg4 -vtag XVID
        -c:a libmp3lame -b:a 128k ${clip}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ffmpeg could not make the clip")
endif()
set(logo ${WORK_DIR}/logo.bmp)
execute_process(COMMAND ffmpeg -v error -y -f lavfi -i testsrc=size=64x48 -frames:v 1
        -pix_fmt bgr24 ${logo}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ffmpeg could not make the logo")
endif()
set(ENV{HOME} ${WORK_DIR}/home)
set(ENV{XDG_CONFIG_HOME} ${WORK_DIR}/home/config)
set(ENV{XDG_DATA_HOME} ${WORK_DIR}/home/data)
set(ENV{XDG_CACHE_HOME} ${WORK_DIR}/home/cache)
unset(ENV{XDG_RUNTIME_DIR})
unset(ENV{OMBREL_PROGRAM_DIR})
unset(ENV{OMBREL_USER_CONFIG_DIR})
unset(ENV{OMBREL_DATA_DIR})

set(output ${WORK_DIR}/clip_new.avi)
execute_process(COMMAND ${prefix}/bin/ombrel-cli encode ${clip} --size 1 --output ${output} --yes
        --logo ${logo}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT EXISTS ${output})
    message(FATAL_ERROR "the installed ombrel-cli did not re-encode the clip (${status}):\n${out}")
endif()
# The job's script loads the logo plug-in from the program folder, and the working folder stays.
file(READ ${output}_Ombrel_temp/script.avs script)
string(FIND "${script}" "\"${prefix}/lib/ombrel/Filters/Logo.vdf\"" installed)
string(FIND "${script}" "${BUILD_DIR}/Filters" build_tree)
if(installed EQUAL -1 OR NOT build_tree EQUAL -1)
    message(FATAL_ERROR "the job did not run from the installed folder:\n${script}")
endif()
message(STATUS "installed tree re-encoded the clip")
