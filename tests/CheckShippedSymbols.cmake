# cmake -DNM=<nm> -DBINARY=<plug-in library> -P CheckShippedSymbols.cmake
# Fails when the shipped plug-in carries JUCE's plug-in hosting or a modal loop: those belong to the
# tests and tools only.
execute_process(COMMAND "${NM}" -C "${BINARY}" OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${NM} cannot read ${BINARY}")
endif()

# The plug-in's own class shows that the symbol table was read at all.
if(NOT symbols MATCHES "KolAudioProcessor::")
    message(FATAL_ERROR "no KolAudioProcessor symbols in ${BINARY}: nothing to check")
endif()

set(forbidden
    "juce::VST3PluginFormat"
    "juce::VST3PluginInstance"
    "juce::MessageManager::runDispatchLoopUntil"
    "juce::Component::runModalLoop"
    "juce::ModalComponentManager::runEventLoopForCurrentComponent")

set(found "")
foreach(name IN LISTS forbidden)
    string(FIND "${symbols}" "${name}" at)
    if(NOT at EQUAL -1)
        list(APPEND found "${name}")
    endif()
endforeach()

if(found)
    message(FATAL_ERROR "${BINARY} carries hosting or modal-loop code: ${found}")
endif()
