#pragma once

#include "EditorTestSupport.h"

#include "editor/Editor.h"

#include "BinaryData.h"

#include <memory>

namespace editortest
{
    /** An editor opened on a processor the way a host opens it. A second one on the same
        processor is a separate editor, as a host's second window would get. */
    struct OpenEditor
    {
        explicit OpenEditor (Processor& p)
            : processor (p),
              editor (p.getActiveEditor() == nullptr ? p.createEditorIfNeeded() : p.createEditor())
        {
            // A host shows the editor in its window.
            editor->setVisible (true);
        }

        Editor& get() const   { return dynamic_cast<Editor&> (*editor); }

        /** One tick of the needle timer. */
        void tick() const     { get().timerCallback(); }

        template <typename ComponentType>
        ComponentType& find (const juce::String& name = {}) const
        {
            for (auto* child : editor->getChildren())
                if (auto* c = dynamic_cast<ComponentType*> (child))
                    if (name.isEmpty() || c->getName() == name)
                        return *c;

            throw std::runtime_error ("no such child: " + name.toStdString());
        }

        VUneedleComponent& needle() const              { return find<VUneedleComponent>(); }
        RadioButton& selector() const                  { return find<RadioButton>(); }
        ImageButton_Param& switchFor (const juce::String& id) const        { return find<ImageButton_Param> (id); }
        FilmstripSlider_Param& knobFor (const juce::String& id) const      { return find<FilmstripSlider_Param> (id); }

        std::vector<bool> litLamps() const
        {
            std::vector<bool> lit;

            for (auto* lamp : selector().items)
                lit.push_back (lamp->getToggleState());

            return lit;
        }

        /** The component a click at this window pixel reaches, and the point in its own space. */
        std::pair<juce::Component*, juce::Point<float>> hit (juce::Point<int> windowPixel) const
        {
            auto* target = editor->getComponentAt (windowPixel);
            const auto local = target != nullptr ? target->getLocalPoint (editor.get(), windowPixel.toFloat())
                                                 : juce::Point<float>();
            return { target, local };
        }

        void clickAt (juce::Point<int> windowPixel) const
        {
            auto [target, local] = hit (windowPixel);

            if (target != nullptr)
                Pointer (*target).click (local);
        }

        Processor& processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    /** The decoded artwork as the image cache holds it. */
    inline juce::Image artwork (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    /** Window pixels of a point given in the panel's 608 x 832 design space. */
    inline juce::Point<int> windowPixel (float designX, float designY)
    {
        return { juce::roundToInt (designX * Editor::panelScale), juce::roundToInt (designY * Editor::panelScale) };
    }
}
