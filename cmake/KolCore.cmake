# The plug-in target and its shared code library.
#
# juce_add_plugin makes "KOL", a static library holding JUCE and all of the plug-in's own code, and
# "KOL_VST3", the VST3 bundle that wraps it. Tests, tools and benchmarks link "KOL" too, so JUCE is
# compiled once per build configuration (see kol_use_core). The shipped plug-in carries neither
# JUCE's VST3 hosting nor modal loops: "kol_juce_host" compiles just those two parts of JUCE for the
# tests and tools.

set(KOL_RESOURCE_FILES
    "${CMAKE_SOURCE_DIR}/resources/presets/Bass But Bigger.mur"
    "${CMAKE_SOURCE_DIR}/resources/presets/Bass Grind.mur"
    "${CMAKE_SOURCE_DIR}/resources/presets/Clanky Bass.mur"
    "${CMAKE_SOURCE_DIR}/resources/presets/Fat Snare.mur"
    "${CMAKE_SOURCE_DIR}/resources/presets/Guitar Presence.mur"
    "${CMAKE_SOURCE_DIR}/resources/presets/Huge Drum Rooms.mur"
    "${CMAKE_SOURCE_DIR}/resources/presets/Kick Click.mur"
    "${CMAKE_SOURCE_DIR}/resources/presets/Kick Drum Enlarger.mur"
    "${CMAKE_SOURCE_DIR}/resources/presets/Default.mur"
    "${CMAKE_SOURCE_DIR}/resources/presets/Rat Parade.mur"
    "${CMAKE_SOURCE_DIR}/resources/presets/Kolageddon.mur"
    "${CMAKE_SOURCE_DIR}/resources/presets/Push Dem Mids.mur"
    "${CMAKE_SOURCE_DIR}/resources/presets/Low End Mess.mur"
    "${CMAKE_SOURCE_DIR}/resources/presets/El Basico.mur"
    "${CMAKE_SOURCE_DIR}/resources/images/YIT_PEDALS_OD_LED.png"
    "${CMAKE_SOURCE_DIR}/resources/fonts/JostBlack.ttf"
    "${CMAKE_SOURCE_DIR}/resources/images/QEV_PEDALS_CMP_TOGGLE.png"
    "${CMAKE_SOURCE_DIR}/resources/images/QEV_PEDALS_OD_KNOB.png"
    "${CMAKE_SOURCE_DIR}/resources/fonts/MontserratBold.ttf"
    "${CMAKE_SOURCE_DIR}/resources/fonts/MontserratLight.ttf"
    "${CMAKE_SOURCE_DIR}/resources/fonts/MontserratMedium.ttf"
    "${CMAKE_SOURCE_DIR}/resources/images/PEDALS_BG.png"
    "${CMAKE_SOURCE_DIR}/resources/images/PEDALS_WHITE_KNOB.png")

juce_add_binary_data(KolResources
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${KOL_RESOURCE_FILES})
set_target_properties(KolResources PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
# juce_add_binary_data regenerates only when its file list is rewritten, which configuring does:
# a changed image or font reconfigures the build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KOL_RESOURCE_FILES})

set(KOL_FORMATS VST3)
if(KOL_AAX_SDK_PATH)
    juce_set_aax_sdk_path("${KOL_AAX_SDK_PATH}")
    list(APPEND KOL_FORMATS AAX)
endif()

juce_add_plugin(KOL
    PRODUCT_NAME "KOL"
    COMPANY_NAME "orlenk"
    VERSION 1.5.4
    BUNDLE_ID "com.orlenk.KOL"
    PLUGIN_MANUFACTURER_CODE ORLK
    PLUGIN_CODE VKOL
    FORMATS ${KOL_FORMATS}
    VST3_CATEGORIES Fx Distortion
    AAX_IDENTIFIER "com.orlenk.KOL"
    AAX_CATEGORY AAX_ePlugInCategory_Harmonic
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE)

if(KOL_SANITIZER STREQUAL "thread")
    # A plug-in built with ThreadSanitizer takes its runtime from the host that loads it (the test
    # host links it): its references stay open where the framework asks for none.
    target_link_options(KOL_VST3 PRIVATE "-Wl,-z,undefs")
endif()

file(GLOB_RECURSE KOL_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/source/*.cpp"
    "${CMAKE_SOURCE_DIR}/source/*.h")
if(WIN32)
    list(FILTER KOL_SOURCES EXCLUDE REGEX "/source/platform/linux/")
else()
    list(FILTER KOL_SOURCES EXCLUDE REGEX "/source/platform/windows/")
endif()
target_sources(KOL PRIVATE ${KOL_SOURCES})
kol_precompile_juce_headers(KOL)
target_include_directories(KOL PUBLIC "${CMAKE_SOURCE_DIR}/source")

# JUCE_PLUGINHOST_VST3 and JUCE_MODAL_LOOPS_PERMITTED keep JUCE's default, 0, here: the host side
# below turns them on for tests and tools.
set(KOL_JUCE_DEFINITIONS
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
target_compile_definitions(KOL PUBLIC ${KOL_JUCE_DEFINITIONS})

target_link_libraries(KOL
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_dsp
        juce::juce_gui_basics
    PUBLIC
        KolResources
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Untrusted XML (preset files, host state) is read with expat: Debian's libexpat1-dev, and for
# Windows the static build of scripts/build-windows-deps.sh.
find_package(EXPAT REQUIRED)
target_link_libraries(KOL PRIVATE EXPAT::EXPAT)
if(WIN32)
    target_compile_definitions(KOL PRIVATE XML_STATIC)
endif()

if(WIN32)
    # Debian's JUCE uses the system's libpng and libjpeg, but finds them with pkg-config only on
    # Linux. The Windows build links the static ones of scripts/build-windows-deps.sh, which the
    # toolchain file puts on pkg-config's path; zlib follows libpng for the static link order.
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(KOL_IMAGE_LIBS libpng libjpeg)
    if(NOT KOL_IMAGE_LIBS_FOUND)
        message(FATAL_ERROR "No Windows libpng/libjpeg: build them with scripts/build-windows-deps.sh "
                            "and pass -DKOL_WINDOWS_DEPS_PREFIX=build/win-deps/prefix (scripts/build-windows.sh does both)")
    endif()
    target_include_directories(KOL PRIVATE ${KOL_IMAGE_LIBS_STATIC_INCLUDE_DIRS})
    target_link_directories(KOL PUBLIC ${KOL_IMAGE_LIBS_STATIC_LIBRARY_DIRS})
    target_link_libraries(KOL PRIVATE ${KOL_IMAGE_LIBS_STATIC_LIBRARIES})
endif()

# The host side of JUCE for tests and tools: its VST3 hosting and the timed message loop that tests
# pump messages with. Each file turns on only its own part; the rest of JUCE comes from "KOL".
set(KOL_HOST_SIDE_DEFINITIONS JUCE_PLUGINHOST_VST3=1 JUCE_MODAL_LOOPS_PERMITTED=1)

add_library(kol_juce_host STATIC
    "${CMAKE_SOURCE_DIR}/tools/jucehost/JuceVst3Hosting.cpp"
    "${CMAKE_SOURCE_DIR}/tools/jucehost/JuceModalLoops.cpp")
target_include_directories(kol_juce_host PRIVATE $<TARGET_PROPERTY:KOL,INCLUDE_DIRECTORIES>)
target_compile_definitions(kol_juce_host PRIVATE $<TARGET_PROPERTY:KOL,COMPILE_DEFINITIONS>)
set_source_files_properties("${CMAKE_SOURCE_DIR}/tools/jucehost/JuceVst3Hosting.cpp"
    PROPERTIES COMPILE_DEFINITIONS JUCE_PLUGINHOST_VST3=1)
set_source_files_properties("${CMAKE_SOURCE_DIR}/tools/jucehost/JuceModalLoops.cpp"
    PROPERTIES COMPILE_DEFINITIONS JUCE_MODAL_LOOPS_PERMITTED=1)
target_link_libraries(kol_juce_host PUBLIC KOL)

# Gives an executable (or a host-side library) the shared code library, the JUCE headers and settings
# it was built with, and the host side of JUCE, without compiling JUCE again.
function(kol_use_core target)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:KOL,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:KOL,COMPILE_DEFINITIONS> ${KOL_HOST_SIDE_DEFINITIONS})
    target_link_libraries(${target} PRIVATE kol_juce_host KOL)
endfunction()
