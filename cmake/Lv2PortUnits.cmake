# Adds `units:unit units:db` to the LV2 ports named in DECIBEL_PORTS (a ;-list of port symbols)
# in the dsp.ttl file TTL, as JUCE's helper wrote it. Stops the build if a port is missing, so a
# changed description is looked at rather than shipped without its units.
file(READ "${TTL}" ttl)

foreach(symbol IN LISTS DECIBEL_PORTS)
    set(declaration "\t\tlv2:symbol \"${symbol}\" ;\n")
    string(FIND "${ttl}" "${declaration}" at)

    if(at EQUAL -1)
        message(FATAL_ERROR "${TTL} has no port with the symbol ${symbol}")
    endif()

    string(REPLACE "${declaration}" "${declaration}\t\tunits:unit units:db ;\n" ttl "${ttl}")
endforeach()

file(WRITE "${TTL}" "${ttl}")
