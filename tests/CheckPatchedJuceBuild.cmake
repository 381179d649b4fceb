# Every object of the build was compiled from the patched JUCE copy: no header that any object
# depends on lies in Debian's module folder, and the VST3 wrapper's objects use the patched copy.
# NINJA, BUILD_DIR, DEBIAN_MODULES_DIR.
execute_process(COMMAND "${NINJA}" -C "${BUILD_DIR}" -t deps
                OUTPUT_VARIABLE deps ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ninja -t deps failed: ${error}")
endif()

string(REGEX MATCHALL "[^\n]*${DEBIAN_MODULES_DIR}/[^\n]*" unpatched "${deps}")
if(unpatched)
    list(JOIN unpatched "\n" unpatched)
    message(FATAL_ERROR "Objects include headers from Debian's unpatched JUCE modules:\n${unpatched}")
endif()

string(FIND "${deps}" "juce-modules/juce_audio_processors/format_types/juce_VST3Common.h" patched)
if(patched EQUAL -1)
    message(FATAL_ERROR "No object includes the patched juce_VST3Common.h of ${BUILD_DIR}/juce-modules")
endif()
message(STATUS "Every object uses the patched JUCE modules")
