#pragma once

#include <juce_core/juce_core.h>

// Outcome of a preset save: 0 is success, any other code names the step that failed.
struct PresetResult
{
    PresetResult() = default;
    PresetResult (int resultCode, juce::String resultMessage)
        : code (resultCode), message (std::move (resultMessage))
    {
    }

    bool succeeded() const noexcept { return code == 0; }

    int code = 0;
    juce::String message;
};
