#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace murAaxAutomation
{
// Base of the plug-in's editor. Under the AAX wrapper it lays a transparent shield over itself
// that takes only the host's automation gesture (Ctrl + Windows key + left click) over a tagged
// control and answers the host's question for the parameter under the mouse. Under any other
// wrapper there is no shield and every answer is -1.
class Editor : public juce::AudioProcessorEditor
{
public:
    class GestureShield;

    explicit Editor (juce::AudioProcessor& processor);
    ~Editor() override;

    // The shield's last parameter index when asked about the shield, else -1.
    int getControlParameterIndex (juce::Component& component) override;

    // Null except under the AAX wrapper.
    GestureShield* getGestureShield() const noexcept { return shield.get(); }

private:
    std::unique_ptr<GestureShield> shield;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};

class Editor::GestureShield : public juce::Component,
                              private juce::ComponentListener
{
public:
    explicit GestureShield (Editor& editorToCover);
    ~GestureShield() override;

    struct Hit
    {
        bool found = false;
        int index = -1;
    };

    // The parameter of the control under the point (shield coordinates): the first component from
    // there up to the editor that implements ParameterHitTest or carries the tag. Text fields and
    // disabled controls give nothing; a tag outside the parameter list or naming a parameter that
    // is not automatable is found with index -1.
    Hit findParameterAt (juce::Point<int> point);

    int getLastParameterIndex() const noexcept { return lastParameterIndex; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    bool hitTest (int x, int y) override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentChildrenChanged (juce::Component&) override;

    int validIndexOrNone (int index) const;

    Editor& editor;
    int lastParameterIndex = -1;
    bool searching = false;
    bool restacking = false;

    JUCE_DECLARE_NON_COPYABLE (GestureShield)
};
} // namespace murAaxAutomation
