# Runs Debian's lv2info on the built bundle and checks that it lists every factory preset by
# name, as hosts' preset menus will: the names come from orbel-render --list-presets, which
# reads the same preset table the bundle's files were generated from.
set(ENV{LV2_PATH} "${BUNDLE_DIR}")
execute_process(COMMAND lv2info "${URI}" RESULT_VARIABLE result OUTPUT_VARIABLE info ERROR_VARIABLE errors)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "lv2info does not find ${URI} (${result}): ${errors}")
endif()

execute_process(COMMAND "${RENDER}" --list-presets RESULT_VARIABLE result OUTPUT_VARIABLE listing)

if(NOT result EQUAL 0 OR listing STREQUAL "")
    message(FATAL_ERROR "orbel-render --list-presets failed (${result})")
endif()

# lv2info prints the presets' labels one per line, indented, after "Presets:".
string(REGEX MATCH "Presets:[^\n]*\n(\t[ \t]*[^\n]+\n)+" presets "${info}")

if(presets STREQUAL "")
    message(FATAL_ERROR "lv2info lists no presets:\n${info}")
endif()

# A description may hold a semicolon, which would split CMake's list.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(count 0)

foreach(line IN LISTS lines)
    # The name is everything before the two spaces that start the description.
    string(REGEX REPLACE "^(.*[^ ])  +.*$" "\\1" name "${line}")

    if(name STREQUAL "")
        continue()
    endif()

    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${name}")

    if(NOT presets MATCHES "\n[ \t]+${pattern}\n")
        message(FATAL_ERROR "lv2info does not list the factory preset \"${name}\":\n${presets}")
    endif()

    math(EXPR count "${count} + 1")
endforeach()

message(STATUS "lv2info lists all ${count} factory presets")
