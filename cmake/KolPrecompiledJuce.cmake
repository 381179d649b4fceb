# Precompiled JUCE headers for the targets that compile many of our own translation units.
#
# Almost every one of our sources includes the JUCE module headers, and parsing them is most of its
# compile time: each such target parses them once, into a precompiled header of its own (the
# targets differ in definitions, so they cannot share one). JUCE's own module sources configure the
# modules before including them and are compiled without it.

file(GLOB kol_juce_module_sources "${KOL_JUCE_MODULES_DIR}/*/*.cpp")
set_source_files_properties(${kol_juce_module_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

# kol_precompile_juce_headers (<target> [<more system headers>...]), e.g. gtest/gtest.h for the tests.
function(kol_precompile_juce_headers target)
    set(headers "$<$<COMPILE_LANGUAGE:CXX>:<juce_audio_processors/juce_audio_processors.h$<ANGLE-R>>")
    foreach(header IN LISTS ARGN)
        list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:<${header}$<ANGLE-R>>")
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
