# Mends faults in Debian's JUCE that can only be mended inside its own code, without copying
# JUCE into the repository.
#
#   orbel_patch_juce_format(<shared-code target> <format> <patch>...)
#
# At configure time every file a patch touches is copied from the installed JUCE modules into
# <build>/juce-patched/<format>/ under the same relative path, and the patch is applied there.
# The format's wrapper target then compiles from that tree:
#   - the format's client translation units are compiled from copies in the tree, so a relative
#     include of a patched wrapper file finds the patched copy;
#   - the tree comes first on the include path, so an angle-bracket include of a patched module
#     header (<juce_audio_processors/...>) finds the patched copy;
#   - every file the tree does not hold still comes from the installed JUCE (-iquote fallbacks
#     for the relative includes of the copied files).
# A patch that does not apply cleanly stops the configure step: a changed JUCE must be looked
# at, never built with the mend silently missing.
#
# The patches live in juce-patches/, whose README.md lists each change and its reason.

find_program(ORBEL_PATCH_PROGRAM patch)

if(NOT ORBEL_PATCH_PROGRAM)
    message(FATAL_ERROR "The build mends JUCE with `patch`, which is not installed (Debian package `patch`).")
endif()

function(_orbel_patched_juce_copy tree relative)
    set(original "${JUCE_MODULES_DIR}/${relative}")

    if(NOT EXISTS "${original}")
        message(FATAL_ERROR "JUCE patch: ${original} does not exist in the installed JUCE ${JUCE_VERSION}.")
    endif()

    if(NOT EXISTS "${tree}/${relative}")
        get_filename_component(directory "${tree}/${relative}" DIRECTORY)
        file(COPY "${original}" DESTINATION "${directory}")
    endif()

    # A new JUCE package re-runs the configure step, which re-applies the patches to it.
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
endfunction()

function(orbel_patch_juce_format shared_target format)
    set(target "${shared_target}_${format}")
    set(wrapper juce_audio_plugin_client_${format})
    set(tree "${CMAKE_BINARY_DIR}/juce-patched/${format}")
    set(staging "${CMAKE_BINARY_DIR}/juce-patched/${format}.staging")

    if(NOT TARGET ${target} OR NOT TARGET ${wrapper})
        return()
    endif()

    # Built afresh in a staging folder on every configure, then copied over only where a file
    # changed, so a configure step alone rebuilds nothing.
    file(REMOVE_RECURSE "${staging}")
    file(MAKE_DIRECTORY "${staging}")

    foreach(patch IN LISTS ARGN)
        get_filename_component(patch "${patch}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")

        file(STRINGS "${patch}" targets REGEX "^\\+\\+\\+ b/")

        if(NOT targets)
            message(FATAL_ERROR "JUCE patch ${patch} names no file (expected `+++ b/<module path>` lines).")
        endif()

        foreach(line IN LISTS targets)
            string(REGEX REPLACE "^\\+\\+\\+ b/([^\t ]+).*$" "\\1" relative "${line}")
            _orbel_patched_juce_copy("${staging}" "${relative}")
        endforeach()

        execute_process(
            COMMAND "${ORBEL_PATCH_PROGRAM}" -p1 --batch --forward --fuzz=0 --no-backup-if-mismatch
                    --reject-file=- -d "${staging}" -i "${patch}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)

        if(NOT result EQUAL 0)
            message(FATAL_ERROR
                "JUCE patch ${patch} does not apply to the installed JUCE ${JUCE_VERSION} "
                "(${JUCE_MODULES_DIR}):\n${output}\n"
                "The mend it carries is missing from this JUCE; see juce-patches/README.md.")
        endif()

        message(STATUS "JUCE patch applied for ${format}: ${patch}")
    endforeach()

    # The format's client translation units compile from the tree, so that their relative
    # includes meet the patched copies first.
    get_target_property(sources ${wrapper} INTERFACE_SOURCES)
    set(mirrored)

    foreach(source IN LISTS sources)
        file(RELATIVE_PATH relative "${JUCE_MODULES_DIR}" "${source}")

        if(relative MATCHES "^\\.\\./")
            list(APPEND mirrored "${source}")
        else()
            _orbel_patched_juce_copy("${staging}" "${relative}")
            list(APPEND mirrored "${tree}/${relative}")
        endif()
    endforeach()

    set_property(TARGET ${wrapper} PROPERTY INTERFACE_SOURCES ${mirrored})

    file(GLOB_RECURSE copies LIST_DIRECTORIES false RELATIVE "${staging}" "${staging}/*")
    file(GLOB_RECURSE stale LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/*")

    foreach(copy IN LISTS stale)
        if(NOT copy IN_LIST copies)
            file(REMOVE "${tree}/${copy}")
        endif()
    endforeach()

    foreach(copy IN LISTS copies)
        get_filename_component(directory "${tree}/${copy}" DIRECTORY)
        file(MAKE_DIRECTORY "${directory}")
        file(COPY_FILE "${staging}/${copy}" "${tree}/${copy}" ONLY_IF_DIFFERENT)
    endforeach()

    file(REMOVE_RECURSE "${staging}")

    # Whatever the tree does not hold is read from the installed JUCE, relative to where the
    # copied file came from.
    set(fallbacks)

    foreach(copy IN LISTS copies)
        get_filename_component(directory "${JUCE_MODULES_DIR}/${copy}" DIRECTORY)
        list(APPEND fallbacks "${directory}")
    endforeach()

    list(REMOVE_DUPLICATES fallbacks)
    list(TRANSFORM fallbacks PREPEND "SHELL:-iquote " OUTPUT_VARIABLE quoteIncludes)

    target_include_directories(${target} BEFORE PRIVATE "${tree}")
    target_compile_options(${target} PRIVATE ${quoteIncludes})
endfunction()
