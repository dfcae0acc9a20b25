# Gives a program (tool, test, benchmark) the shared code: it links the static library and sees
# the same headers and JUCE configuration the library was compiled with.
function(orbel_use_core target)
    target_link_libraries(${target} PRIVATE
        Orbel
        juce::juce_recommended_config_flags)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Orbel,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:Orbel,COMPILE_DEFINITIONS>)
endfunction()
