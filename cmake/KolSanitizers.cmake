# KOL_SANITIZER: "", "address" (ASan + UBSan) or "thread" (TSan). Applies to everything, JUCE included
# (in fuzzing builds, all but its interface modules).
set(KOL_SANITIZER "" CACHE STRING "Sanitizer build: address or thread")

if(KOL_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(KOL_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT KOL_SANITIZER STREQUAL "")
    message(FATAL_ERROR "Unknown KOL_SANITIZER '${KOL_SANITIZER}'")
endif()

# Fuzzing builds give libFuzzer coverage of the whole library; the fuzzer runtime itself is linked
# into the fuzz executables only (fuzz/CMakeLists.txt).
if(KOL_BUILD_FUZZERS)
    add_compile_options(-fsanitize=fuzzer-no-link)
    # The framework's interface modules lie outside every fuzz target's reach (they load state and
    # presets, never an editor): compiled without instrumentation they build four times faster.
    set_source_files_properties(
        "${KOL_JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp"
        "${KOL_JUCE_MODULES_DIR}/juce_gui_basics/juce_gui_basics.cpp"
        "${KOL_JUCE_MODULES_DIR}/juce_gui_extra/juce_gui_extra.cpp"
        PROPERTIES COMPILE_OPTIONS -fno-sanitize=all)
endif()

# KOL_ASSERTIONS: JUCE's debug checks (jassert and the leak detector) in an optimised build, with
# every failed assertion written to juce::Logger, where the tests turn it into a test failure.
# Applies to everything, JUCE included, so that all parts agree on JUCE_DEBUG.
option(KOL_ASSERTIONS "Build with JUCE_DEBUG: jassert and the leak detector are live" OFF)
if(KOL_ASSERTIONS)
    add_compile_definitions(JUCE_DEBUG=1 JUCE_LOG_ASSERTIONS=1)
endif()
