# KOL_SANITIZER: "", "address" (ASan + UBSan) or "thread" (TSan). Applies to everything, JUCE included.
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
endif()
