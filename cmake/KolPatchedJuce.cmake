# JUCE from Debian's juce-modules-source, with the fixes of patches/juce applied.
#
# Debian's module tree is read-only and stays the dependency. Configuring copies the whole tree into
# the build folder (juce-modules), applies every patches/juce/*.patch to the copy in name order and
# defines the juce:: module targets on the copy, through Debian's own JUCE package configuration with
# its module folder rewritten. Every target of every configuration then compiles the same patched
# sources, and the Debian folder is on no include path or source list (checked at the end of
# configuring, kol_check_no_unpatched_juce): no translation unit can see an unpatched header.
#
# The copy is made again when a patch or the installed Debian package changes. A patch that no
# longer applies (another JUCE version) stops the configuration with its name.

find_program(KOL_PATCH_PROGRAM patch REQUIRED)

set(KOL_JUCE_VERSION 7.0.5)
# The build machine's package, for cross builds too (whose find root path would hide it).
file(GLOB debian_juce_configs "/usr/lib/cmake/JUCE-${KOL_JUCE_VERSION}/JUCEConfig.cmake"
                              "/usr/lib/*/cmake/JUCE-${KOL_JUCE_VERSION}/JUCEConfig.cmake")
if(NOT debian_juce_configs)
    message(FATAL_ERROR "No JUCE ${KOL_JUCE_VERSION} package configuration in /usr/lib: install "
                        "juce-modules-source (scripts/install-deps.sh)")
endif()
list(GET debian_juce_configs 0 debian_juce_config)
get_filename_component(KOL_DEBIAN_JUCE_CONFIG_DIR "${debian_juce_config}" DIRECTORY)

file(READ "${debian_juce_config}" juce_config)
if(NOT juce_config MATCHES "set\\(JUCE_MODULES_DIR \"([^\"]+)\"")
    message(FATAL_ERROR "${debian_juce_config} sets no JUCE_MODULES_DIR: cmake/KolPatchedJuce.cmake needs updating")
endif()
set(KOL_DEBIAN_JUCE_MODULES_DIR "${CMAKE_MATCH_1}")
set(KOL_JUCE_PATCH_DIR "${CMAKE_SOURCE_DIR}/patches/juce")
set(KOL_JUCE_MODULES_DIR "${CMAKE_BINARY_DIR}/juce-modules")
set(KOL_JUCE_CONFIG_DIR "${CMAKE_BINARY_DIR}/juce-config")

file(GLOB KOL_JUCE_PATCHES "${KOL_JUCE_PATCH_DIR}/*.patch")
list(SORT KOL_JUCE_PATCHES)

# What the copy is made from: the installed package (its file list with checksums, which changes
# with every package version), Debian's package configuration and each patch's content.
file(GLOB debian_file_lists /var/lib/dpkg/info/juce-modules-source*.md5sums)
set(copy_inputs ${debian_file_lists} "${debian_juce_config}" ${KOL_JUCE_PATCHES})
set(copy_stamp "")
foreach(input IN LISTS copy_inputs)
    file(SHA256 "${input}" input_hash)
    string(APPEND copy_stamp "${input_hash}  ${input}\n")
endforeach()
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${copy_inputs})
# A patch added or removed changes the folder's listing only.
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${KOL_JUCE_PATCH_DIR}")

set(stamp_file "${KOL_JUCE_MODULES_DIR}/.kol-patched")
set(existing_stamp "")
if(EXISTS "${stamp_file}")
    file(READ "${stamp_file}" existing_stamp)
endif()

if(NOT existing_stamp STREQUAL copy_stamp)
    message(STATUS "Copying JUCE modules into ${KOL_JUCE_MODULES_DIR} and applying patches/juce")
    set(staging "${KOL_JUCE_MODULES_DIR}.staging")
    file(REMOVE_RECURSE "${staging}" "${KOL_JUCE_MODULES_DIR}")
    file(COPY "${KOL_DEBIAN_JUCE_MODULES_DIR}/" DESTINATION "${staging}")

    foreach(patch_file IN LISTS KOL_JUCE_PATCHES)
        get_filename_component(patch_name "${patch_file}" NAME)
        execute_process(
            COMMAND "${KOL_PATCH_PROGRAM}" --batch --forward --strip=1 --no-backup-if-mismatch
                    --directory "${staging}" --input "${patch_file}"
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)
        if(NOT patch_result EQUAL 0)
            file(REMOVE_RECURSE "${staging}")
            message(FATAL_ERROR "The JUCE patch ${patch_name} does not apply to Debian's JUCE modules in "
                                "${KOL_DEBIAN_JUCE_MODULES_DIR} (a JUCE version other than ${KOL_JUCE_VERSION}?). "
                                "Update or drop the patch.\n${patch_output}")
        endif()
        message(STATUS "  applied ${patch_name}")
    endforeach()

    file(WRITE "${staging}/.kol-patched" "${copy_stamp}")
    file(RENAME "${staging}" "${KOL_JUCE_MODULES_DIR}")
endif()

# Debian's package configuration, with its module folder turned into the copy.
foreach(replacement
        "\${CMAKE_CURRENT_LIST_DIR}/|${KOL_DEBIAN_JUCE_CONFIG_DIR}/"
        "${KOL_DEBIAN_JUCE_MODULES_DIR}|${KOL_JUCE_MODULES_DIR}")
    string(REPLACE "|" ";" replacement "${replacement}")
    list(GET replacement 0 from)
    list(GET replacement 1 to)
    string(FIND "${juce_config}" "${from}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "Debian's ${KOL_DEBIAN_JUCE_CONFIG_DIR}/JUCEConfig.cmake no longer names ${from}: "
                            "cmake/KolPatchedJuce.cmake needs updating")
    endif()
    string(REPLACE "${from}" "${to}" juce_config "${juce_config}")
endforeach()
file(WRITE "${KOL_JUCE_CONFIG_DIR}/JUCEConfig.cmake.new" "${juce_config}")
file(COPY_FILE "${KOL_JUCE_CONFIG_DIR}/JUCEConfig.cmake.new" "${KOL_JUCE_CONFIG_DIR}/JUCEConfig.cmake" ONLY_IF_DIFFERENT)
file(REMOVE "${KOL_JUCE_CONFIG_DIR}/JUCEConfig.cmake.new")
file(COPY_FILE "${KOL_DEBIAN_JUCE_CONFIG_DIR}/JUCEConfigVersion.cmake" "${KOL_JUCE_CONFIG_DIR}/JUCEConfigVersion.cmake"
     ONLY_IF_DIFFERENT)

set(JUCE_DIR "${KOL_JUCE_CONFIG_DIR}" CACHE PATH "JUCE's package configuration, on the patched module copy" FORCE)
find_package(JUCE ${KOL_JUCE_VERSION} EXACT CONFIG REQUIRED PATHS "${KOL_JUCE_CONFIG_DIR}" NO_DEFAULT_PATH)

# Fails the configuration when any target compiles, includes or links anything from Debian's
# module folder. Runs once every directory has defined its targets.
function(kol_check_no_unpatched_juce)
    set(directories "${CMAKE_SOURCE_DIR}")
    set(offenders "")
    while(directories)
        list(POP_FRONT directories directory)
        get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
        list(APPEND directories ${subdirectories})
        get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            foreach(property SOURCES INTERFACE_SOURCES INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES
                             INTERFACE_SYSTEM_INCLUDE_DIRECTORIES COMPILE_OPTIONS INTERFACE_COMPILE_OPTIONS
                             LINK_DIRECTORIES INTERFACE_LINK_DIRECTORIES INTERFACE_JUCE_MODULE_PATH)
                get_target_property(value ${target} ${property})
                if(value AND value MATCHES "${KOL_DEBIAN_JUCE_MODULES_DIR}")
                    list(APPEND offenders "${target} (${property})")
                endif()
            endforeach()
        endforeach()
    endwhile()
    if(offenders)
        list(JOIN offenders "\n  " offenders)
        message(FATAL_ERROR "These targets use Debian's unpatched JUCE modules in ${KOL_DEBIAN_JUCE_MODULES_DIR} "
                            "instead of the patched copy ${KOL_JUCE_MODULES_DIR}:\n  ${offenders}")
    endif()
endfunction()
cmake_language(DEFER CALL kol_check_no_unpatched_juce)
