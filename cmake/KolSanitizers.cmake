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
