# Runs Debian's lv2info on the built bundle and checks what a host reads from its TTL: the URI,
# two audio inputs and two audio outputs, and the nine parameters.
set(ENV{LV2_PATH} "${BUNDLE_DIR}")
execute_process(COMMAND lv2info "${URI}" RESULT_VARIABLE result OUTPUT_VARIABLE info ERROR_VARIABLE errors)

if(NOT result EQUAL 0 OR NOT info MATCHES "(^|\n)${URI}\n")
    message(FATAL_ERROR "lv2info does not find ${URI} (${result}): ${errors}\n${info}")
endif()

# Each port lists its classes one per line, in no guaranteed order.
set(core "http://lv2plug.in/ns/lv2core#")
foreach(direction Input Output)
    string(REGEX MATCHALL
        "Type: +${core}AudioPort\n[ \t]+${core}${direction}Port|Type: +${core}${direction}Port\n[ \t]+${core}AudioPort"
        ports "${info}")
    list(LENGTH ports count)

    if(NOT count EQUAL 2)
        message(FATAL_ERROR "expected 2 audio ${direction} ports, lv2info shows ${count}:\n${info}")
    endif()
endforeach()

if(NOT info MATCHES "Has latency: +yes")
    message(FATAL_ERROR "the bundle does not declare its latency port:\n${info}")
endif()

file(READ "${BUNDLE_DIR}/Orbel.lv2/dsp.ttl" dsp)
foreach(id Trim Drive Output Asymmetry FreqResponse CrosstalkLevel Relaxed VUmode Bypass)
    if(NOT dsp MATCHES "plug:${id}\n\ta lv2:Parameter ;\n\trdfs:label \"${id}\"")
        message(FATAL_ERROR "dsp.ttl does not declare the parameter ${id}")
    endif()
endforeach()

message(STATUS "lv2info: ${URI} with 2 audio inputs, 2 audio outputs and 9 parameters")
