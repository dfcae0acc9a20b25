# Runs Debian's lv2info on the built bundle and checks what a host reads from its TTL: the URI,
# the maker's links, two audio inputs and two audio outputs, and one control port per parameter
# declaring what it is (range and default in the values hosts send, toggles, integer steps, the
# choices at their indices, decibel units).
cmake_policy(VERSION 3.22)
set(ENV{LV2_PATH} "${BUNDLE_DIR}")
execute_process(COMMAND lv2info "${URI}" RESULT_VARIABLE result OUTPUT_VARIABLE info ERROR_VARIABLE errors)

if(NOT result EQUAL 0 OR NOT info MATCHES "(^|\n)${URI}\n")
    message(FATAL_ERROR "lv2info does not find ${URI} (${result}): ${errors}\n${info}")
endif()

# Without links of its own, a host shows the TTL file's path as the maker's e-mail or homepage.
foreach(link "Author Email: +mailto:[^ \n]+@[^ \n]+\n" "Author Homepage: +https://[^ \n]+\n")
    if(NOT info MATCHES "${link}")
        message(FATAL_ERROR "lv2info shows no maker link matching '${link}':\n${info}")
    endif()
endforeach()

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

# symbol | minimum | maximum | default | properties | scale points ("value = label", comma-separated)
set(parameterPorts
    "Trim|-20|20|0||"
    "Drive|0|10|0||"
    "Output|-20|20|0||"
    "Asymmetry|0|10|5||"
    "FreqResponse|-10|10|0||"
    "CrosstalkLevel|-120|-60|-90|integer|"
    "Relaxed|0|1|0|toggled|0 = \"Off\",1 = \"On\""
    "VUmode|0|2|0|enumeration integer|0 = \"Input\",1 = \"Output\",2 = \"RMS Difference Out-In\""
    "Bypass|0|1|0|toggled|0 = \"Off\",1 = \"On\"")
set(decibelPorts Trim Output CrosstalkLevel)

# lv2info prints one block per port, starting "\tPort <n>:"; split the text there.
string(REPLACE "\tPort " "@PORT@" blocks "${info}")
string(REPLACE ";" "," blocks "${blocks}")
string(REPLACE "@PORT@" ";" blocks "${blocks}")

foreach(row IN LISTS parameterPorts)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 symbol)
    list(GET fields 1 minimum)
    list(GET fields 2 maximum)
    list(GET fields 3 default)
    list(GET fields 4 properties)
    list(GET fields 5 scalePoints)

    set(block "")
    foreach(candidate IN LISTS blocks)
        if(candidate MATCHES "Symbol: +${symbol}\n")
            set(block "${candidate}")
        endif()
    endforeach()

    if(block STREQUAL "")
        message(FATAL_ERROR "lv2info shows no port ${symbol}:\n${info}")
    endif()

    foreach(expected "ControlPort" "InputPort" "Minimum: +${minimum}\\.0+\n" "Maximum: +${maximum}\\.0+\n"
                     "Default: +${default}\\.0+\n")
        if(NOT block MATCHES "${expected}")
            message(FATAL_ERROR "port ${symbol}: lv2info does not show '${expected}':\n${block}")
        endif()
    endforeach()

    foreach(property toggled integer enumeration)
        string(FIND " ${properties} " " ${property} " wanted)
        if(block MATCHES "${core}${property}")
            set(shown TRUE)
        else()
            set(shown FALSE)
        endif()

        if(wanted EQUAL -1)
            set(wanted FALSE)
        else()
            set(wanted TRUE)
        endif()

        if(NOT wanted STREQUAL shown)
            message(FATAL_ERROR "port ${symbol}: lv2:${property} expected: ${properties}; lv2info shows:\n${block}")
        endif()
    endforeach()

    string(REPLACE "," ";" scalePoints "${scalePoints}")
    foreach(point IN LISTS scalePoints)
        string(FIND "${block}" "\t\t\t${point}\n" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "port ${symbol}: no scale point ${point}:\n${block}")
        endif()
    endforeach()
endforeach()

# lv2info does not print units; the TTL hosts read does.
file(READ "${BUNDLE_DIR}/Orbel.lv2/dsp.ttl" dsp)
foreach(symbol IN LISTS decibelPorts)
    if(NOT dsp MATCHES "lv2:symbol \"${symbol}\" ;\n\t\tunits:unit units:db ;")
        message(FATAL_ERROR "dsp.ttl gives the port ${symbol} no decibel unit")
    endif()
endforeach()

message(STATUS "lv2info: ${URI} with its maker's links, 2 audio inputs, 2 audio outputs and 9 parameter ports")
