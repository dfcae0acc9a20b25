# Runs Debian's lv2info on the built bundle and checks what a host reads from its TTL: the URI,
# two audio inputs and two audio outputs, and the nine parameters.
execute_process(
    COMMAND lv2info "${URI}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE info
    ERROR_VARIABLE errors
    COMMAND_ECHO NONE)

set(ENV{LV2_PATH} "${BUNDLE_DIR}")
execute_process(COMMAND lv2info "${URI}" RESULT_VARIABLE result OUTPUT_VARIABLE info ERROR_VARIABLE errors)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "lv2info failed (${result}): ${errors}")
endif()

if(NOT info MATCHES "URI: +${URI}")
    message(FATAL_ERROR "lv2info does not show the URI ${URI}:\n${info}")
endif()

string(REGEX MATCHALL "Class: +Audio" audioPorts "${info}")
string(REGEX MATCHALL "Class: +Input\n[^\n]*\n?[^\n]*Audio|Type: +Input[^\n]*\n[^\n]*Audio" unused "${info}")
string(REGEX MATCHALL "lv2:AudioPort[^\n]*\n[^\n]*lv2:InputPort|AudioPort" unused2 "${info}")

# lv2info lists each port with its classes; count audio ports by direction.
string(REGEX MATCHALL "Type: +http://lv2plug.in/ns/lv2core#InputPort\n +http://lv2plug.in/ns/lv2core#AudioPort" audioInputs "${info}")
string(REGEX MATCHALL "Type: +http://lv2plug.in/ns/lv2core#OutputPort\n +http://lv2plug.in/ns/lv2core#AudioPort" audioOutputs "${info}")
list(LENGTH audioInputs numInputs)
list(LENGTH audioOutputs numOutputs)

if(NOT numInputs EQUAL 2 OR NOT numOutputs EQUAL 2)
    message(FATAL_ERROR "expected 2 audio inputs and 2 outputs, found ${numInputs} and ${numOutputs}:\n${info}")
endif()

file(READ "${BUNDLE_DIR}/Orbel.lv2/dsp.ttl" dsp)
foreach(id Trim Drive Output Asymmetry FreqResponse CrosstalkLevel Relaxed VUmode Bypass)
    if(NOT dsp MATCHES "plug:${id}\n\ta lv2:Parameter ;\n\trdfs:label \"${id}\"")
        message(FATAL_ERROR "dsp.ttl does not declare the parameter ${id}")
    endif()
endforeach()

message(STATUS "lv2info: ${URI}, 2 audio inputs, 2 audio outputs, 9 parameters")
