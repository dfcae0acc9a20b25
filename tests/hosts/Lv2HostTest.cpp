/*
 * Checks the built LV2 bundle by hosting it through lilv and comparing what it does with the
 * Processor run directly. Lv2Host loads the bundle into its own lilv world. instantiate() builds
 * the options and features and connects every port to buffers the host owns. run() then forges the
 * block's patch:Set messages and queued messages into the input atom sequence, copies one block of
 * input, runs the instance under a heap-call counter and appends the output. runProcessor gives
 * the reference output for the same input, settings and block split. The comparison with
 * orbel-render re-runs this test binary as a child that renders one file.
 */
#include "plugin/Processor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "../HostDisplay.h"
#include "HeapCalls.h"
#include "RenderedFiles.h"
#include "tests/FactoryPresetValues.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

// A small LV2 host on lilv that loads the built bundle the way a DAW does: it offers the URID
// map and unmap, the options with the sample rate and block lengths and the bounded-block-length
// feature, connects every port including the atom ports, sets parameters with patch:Set
// messages and runs the plug-in in blocks. Its output is compared with our own processor run
// directly on the same input and settings.

namespace
{
    // Used for the sample-rate option, instantiation, the test signal's time base and the WAV
    // files written.
    constexpr double sampleRate = 48000.0;
    // The block length for tests that need no particular size; instantiate advertises it as both
    // the maximum and the nominal block length.
    constexpr int maxBlockSize = 512;
    // Bytes in each atom port buffer: the forge writes the input sequence into at most this much,
    // and the output buffer is offered to the plug-in with this capacity before every run.
    constexpr size_t atomCapacity = 16384;

    // The two processors draw their output noise independently; everything else is identical.
    constexpr float noiseTolerance = 1.0e-5f;

    // Assigns URIDs from 1 upward in first-seen order and keeps URID N's string at uris[N - 1], so
    // unmap is a bounds check and an index; 0 is never handed out.
    class UridMap
    {
    public:
        LV2_URID map (const char* uri)
        {
            // The candidate id is only used if the URI is new: with three URIs mapped, a fourth
            // gets 4 and goes to uris[3]; a URI seen before returns its stored id and the
            // candidate is dropped.
            const auto [it, inserted] = ids.emplace (uri, (LV2_URID) uris.size() + 1);

            // Appending only on insertion keeps uris in step with ids, which unmap's indexing
            // depends on.
            if (inserted)
                uris.push_back (it->first);

            return it->second;
        }

        const char* unmap (LV2_URID id) const
        {
            // Id 0 and ids past the count give nullptr; with four URIs, id 4 reads uris[3] and id
            // 5 gives nullptr.
            return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr;
        }

        // The handle is this object's address and the captureless lambdas convert to the C
        // function pointers LV2 expects, so these features are only good while this object stays
        // where it is; it lives inside Lv2Host, which cannot be copied through these.
        LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };
        LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridMap*> (h)->unmap (id); } };

    private:
        std::map<std::string, LV2_URID> ids;
        std::vector<std::string> uris;
    };

    // A parameter id and its plain, unnormalised value. The id is a borrowed pointer, so whoever
    // builds a Setting must keep the text alive while it is used.
    struct Setting
    {
        const char* id;
        float plainValue;
    };

    // Owns the lilv world, the instance and every buffer connected to the instance's ports. Call
    // instantiate() and check its result before run, setPort, applyPreset or savedState.
    class Lv2Host
    {
    public:
        // Only the built bundle is loaded, not the system's LV2 path, so the plug-in under test
        // cannot be shadowed by an installed copy.
        Lv2Host()
        {
            world = lilv_world_new();
            // The trailing slash makes this a directory URI, which lilv expects for a bundle.
            auto* bundle = lilv_new_file_uri (world, nullptr, ORBEL_LV2_BUNDLE "/");
            lilv_world_load_bundle (world, bundle);
            lilv_node_free (bundle);

            auto* uri = lilv_new_uri (world, ORBEL_LV2_URI);
            // Null if the bundle has no plug-in with this URI; hasPlugin reports it and
            // instantiate then returns false. The pointer belongs to the world.
            plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
            lilv_node_free (uri);
        }

        // The instance is deactivated before it is freed, pairing with the activate in
        // instantiate, and the world goes last because the plug-in and nodes belong to it.
        ~Lv2Host()
        {
            lilv_nodes_free (relatedPresets);

            if (instance != nullptr)
            {
                lilv_instance_deactivate (instance);
                lilv_instance_free (instance);
            }

            lilv_world_free (world);
        }

        // The option values are members because the options list only points at them and the
        // instance may keep those pointers.
        bool instantiate (int blockSize)
        {
            if (plugin == nullptr)
                return false;

            sampleRateOption = (float) sampleRate;
            // The advertised block lengths run from 1 to blockSize, and the nominal length equals
            // the maximum.
            minBlock = 1;
            maxBlock = blockSize;
            nominalBlock = blockSize;

            const auto atomInt = urids.map (LV2_ATOM__Int);
            const auto atomFloat = urids.map (LV2_ATOM__Float);
            // An entry with key 0 and a null value ends the list, as the LV2 options feature
            // requires.
            options = {
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), sizeof (float), atomFloat, &sampleRateOption },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), atomInt, &minBlock },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), atomInt, &maxBlock },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), atomInt, &nominalBlock },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
            };

            // Kept in a member array so applyPreset and savedState can pass the same map and unmap
            // later. boundedBlockLength carries no data: it promises no run is longer than
            // maxBlock.
            features[0] = { LV2_URID__map, &urids.mapFeature };
            features[1] = { LV2_URID__unmap, &urids.unmapFeature };
            features[2] = { LV2_OPTIONS__options, options.data() };
            features[3] = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
            // A null-terminated list, as lilv expects; it need only last for the call, since its
            // entries point at members.
            const LV2_Feature* featureList[] = { &features[0], &features[1], &features[2], &features[3], nullptr };

            // Null if the plug-in refuses to instantiate, for instance when it requires a feature
            // not in the list.
            instance = lilv_plugin_instantiate (plugin, sampleRate, featureList);

            if (instance == nullptr)
                return false;

            // Every port is connected before activation, so the first run finds all its buffers.
            connectPorts (blockSize);
            lilv_instance_activate (instance);
            return true;
        }

        // Runs one block; the settings go in as patch:Set messages at its first frame.
        void run (const std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out,
                  int start, int length, const std::vector<Setting>& settings)
        {
            // Written on every run, even with no settings, so the input port never carries the
            // previous block's events again. It comes before the counter, so mapping new URIDs is
            // not counted.
            writeEvents (settings);
            // The buffer already has this size from connectPorts, so resize does not reallocate
            // and the address the port was connected to stays valid.
            outputSequence.resize (atomCapacity);
            auto* notify = reinterpret_cast<LV2_Atom*> (outputSequence.data());
            // The plug-in overwrites this header with its own sequence in each run, so the
            // capacity is restored first; the body is 16384 - 8 = 16376 bytes after the header.
            notify->size = (uint32_t) (atomCapacity - sizeof (LV2_Atom));
            notify->type = urids.map (LV2_ATOM__Chunk);

            // The port buffers hold the instantiated block size, so length must not exceed it, and
            // in must hold at least start + length samples.
            for (size_t ch = 0; ch < audioInputs.size(); ++ch)
                std::copy (in[ch].begin() + start, in[ch].begin() + start + length, audioInputs[ch].begin());

            {
                // The counter lives only around the plug-in's run, so copying input and appending
                // output are not counted; with no binary named it counts every heap call on this
                // thread in that span.
                heapCalls::Counter counter;
                lilv_instance_run (instance, (uint32_t) length);
                // Read while the counter is still counting, before it is destroyed.
                heapCallsInLastRun = counter.calls();
            }

            // Appended, so out grows block by block and needs one vector per audio output.
            for (size_t ch = 0; ch < audioOutputs.size(); ++ch)
                out[ch].insert (out[ch].end(), audioOutputs[ch].begin(), audioOutputs[ch].begin() + length);
        }

        // Messages of any shape, forged into the next block's input after its settings.
        using MessageWriter = std::function<void (LV2_Atom_Forge&, UridMap&)>;

        // Each queued writer runs once, in the next block's input after the settings, and is then
        // dropped.
        void sendWithNextBlock (MessageWriter writer) { pendingMessages.push_back (std::move (writer)); }

        // Writes a value into a parameter's control port, as a host's control or automation does.
        void setPort (const char* symbol, float value)
        {
            auto* symbolNode = lilv_new_string (world, symbol);
            const auto* port = lilv_plugin_get_port_by_symbol (plugin, symbolNode);
            lilv_node_free (symbolNode);
            // A failed ASSERT here only returns from setPort; the calling test goes on, marked
            // failed.
            ASSERT_NE (port, nullptr) << symbol;
            // The value sits in the connected control buffer, so the plug-in reads it on every run
            // from then on.
            controlValues[lilv_port_get_index (plugin, port)] = value;
        }

        // The host's own bypass switch, the port designated lv2:enabled.
        void setEnabled (bool shouldBeEnabled)
        {
            // Does nothing when the plug-in has no enabled port; the bypass test checks
            // hasEnabledPort first.
            if (enabledPort != nullptr)
                *enabledPort = shouldBeEnabled ? 1.0f : 0.0f;
        }

        bool hasEnabledPort() const { return enabledPort != nullptr; }

        // Heap calls the plug-in made on this thread during the last run.
        long heapCallsInLastRun = 0;

        // The presets the bundle offers this plug-in, by the label a host's menu shows.
        std::map<std::string, const LilvNode*> presetsByLabel()
        {
            // Keyed by label, so if two presets had the same label the later one would win.
            std::map<std::string, const LilvNode*> presets;
            auto* presetClass = lilv_new_uri (world, LV2_PRESETS__Preset);
            auto* labelPredicate = lilv_new_uri (world, LILV_NS_RDFS "label");
            // Kept in a member because the returned map points at nodes inside it; they stay valid
            // until the host is destroyed.
            relatedPresets = lilv_plugin_get_related (plugin, presetClass);

            LILV_FOREACH (nodes, i, relatedPresets)
            {
                const auto* preset = lilv_nodes_get (relatedPresets, i);
                // Loads the data describing this preset into the world, so its label and state can
                // be queried.
                lilv_world_load_resource (world, preset);

                // Presets without a label are left out of the map.
                if (auto* label = lilv_world_get (world, preset, labelPredicate, nullptr))
                {
                    presets[lilv_node_as_string (label)] = preset;
                    lilv_node_free (label);
                }
            }

            lilv_node_free (presetClass);
            lilv_node_free (labelPredicate);
            return presets;
        }

        // As a host applies a preset: its state read from the bundle and restored into the instance.
        bool applyPreset (const LilvNode* preset)
        {
            // Built from the preset's data in the world, with URIs mapped through the host's map;
            // null if no state can be made from it.
            auto* state = lilv_state_new_from_world (world, &urids.mapFeature, preset);

            if (state == nullptr)
                return false;

            // Like a host, it sets its controls from the preset's port values.
            const auto setPortValue = [] (const char* symbol, void* userData, const void* value, uint32_t size, uint32_t type)
            {
                auto& host = *static_cast<Lv2Host*> (userData);
                const auto index = host.portIndex (symbol);

                // An unknown symbol gives UINT32_MAX, which fails the bounds check; only 4-byte
                // values of atom Float type are taken.
                if (index < host.controlValues.size() && size == sizeof (float) && type == host.urids.map (LV2_ATOM__Float))
                    host.controlValues[index] = *static_cast<const float*> (value);
            };

            const LV2_Feature* featureList[] = { &features[0], &features[1], nullptr };
            // Hands the preset's port values to setPortValue and its properties to the instance,
            // with only map and unmap offered as features and no flags.
            lilv_state_restore (state, instance, setPortValue, this, 0, featureList);
            lilv_state_free (state);
            return true;
        }

        // The state the plug-in saves now, through its state interface, as the bytes it keeps
        // under JUCE's state property.
        juce::MemoryBlock savedState()
        {
            // Null when the plug-in offers no state interface; the empty block returned then fails
            // the preset test's size check.
            const auto* iface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
            juce::MemoryBlock block;

            if (iface == nullptr)
                return block;

            // Carries the key and type to look for and where to put the decoded bytes, through the
            // void handle the save callback receives.
            struct Store
            {
                LV2_URID key;
                LV2_URID stringType;
                juce::MemoryBlock* block;
            } store { urids.map (ORBEL_LV2_URI ":StateString"), urids.map (LV2_ATOM__String), &block };

            const auto storeValue = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t) -> LV2_State_Status
            {
                auto& s = *static_cast<Store*> (handle);

                // Only the StateString property of atom String type is kept. An atom String's size
                // counts its terminating NUL, so a 9-byte value gives 8 characters to decode.
                if (key == s.key && type == s.stringType)
                    s.block->fromBase64Encoding (juce::String::fromUTF8 (static_cast<const char*> (value), (int) size - 1));

                // Other properties are passed over but still answered with success, so the
                // plug-in's save goes on.
                return LV2_STATE_SUCCESS;
            };

            const LV2_Feature* featureList[] = { &features[0], &features[1], nullptr };
            // These flags tell the plug-in the host wants plain, portable values.
            iface->save (lilv_instance_get_handle (instance), storeValue, &store, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, featureList);
            return block;
        }

        size_t numAudioInputs() const { return audioInputs.size(); }
        size_t numAudioOutputs() const { return audioOutputs.size(); }
        // -1 until the plug-in first writes its control output during a run.
        float reportedLatency() const { return latency; }
        bool hasPlugin() const { return plugin != nullptr; }
        LilvInstance* getInstance() const { return instance; }
        UridMap& getUrids() { return urids; }

        float portValue (const char* symbol) const
        {
            const auto index = portIndex (symbol);
            // NaN for an unknown symbol, so any EXPECT_NEAR against it fails rather than passing.
            return index < controlValues.size() ? controlValues[index] : std::numeric_limits<float>::quiet_NaN();
        }

        uint32_t portIndex (const char* symbol) const
        {
            auto* symbolNode = lilv_new_string (world, symbol);
            const auto* port = lilv_plugin_get_port_by_symbol (plugin, symbolNode);
            lilv_node_free (symbolNode);
            // UINT32_MAX is past any index into controlValues, so callers' bounds checks reject
            // it.
            return port != nullptr ? lilv_port_get_index (plugin, port) : UINT32_MAX;
        }

    private:
        // Connects every port the plug-in declares, sorting each by class: audio to its own
        // buffers, atom to the two sequences, control to controlValues or latency.
        void connectPorts (int blockSize)
        {
            auto* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
            auto* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
            auto* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
            auto* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
            auto* designationPredicate = lilv_new_uri (world, LV2_CORE__designation);
            auto* enabledDesignation = lilv_new_uri (world, LV2_CORE_PREFIX "enabled");

            const auto numPorts = lilv_plugin_get_num_ports (plugin);
            // One slot per port, whatever its class, so a port index is also the slot's index; it
            // is sized before any pointer into it is handed out and never resized, so those
            // pointers hold.
            controlValues.assign (numPorts, 0.0f);
            audioInputs.reserve (numPorts);
            audioOutputs.reserve (numPorts);

            for (uint32_t index = 0; index < numPorts; ++index)
            {
                const auto* port = lilv_plugin_get_port_by_index (plugin, index);
                // A port that is not an input is treated as an output.
                const auto isInput = lilv_port_is_a (plugin, port, inputClass);

                if (lilv_port_is_a (plugin, port, audioClass))
                {
                    auto& buffers = isInput ? audioInputs : audioOutputs;
                    // Each audio buffer holds blockSize samples, the most one run may use.
                    buffers.emplace_back ((size_t) blockSize, 0.0f);
                    lilv_instance_connect_port (instance, index, buffers.back().data());
                }
                else if (lilv_port_is_a (plugin, port, atomClass))
                {
                    // Every atom input shares inputSequence and every atom output shares
                    // outputSequence.
                    auto& buffer = isInput ? inputSequence : outputSequence;
                    buffer.assign (atomCapacity, 0);
                    lilv_instance_connect_port (instance, index, buffer.data());
                }
                else if (lilv_port_is_a (plugin, port, controlClass))
                {
                    // The port's designation, if any; null when it has none.
                    auto* designation = lilv_port_get (plugin, port, designationPredicate);
                    const auto isEnabledPort = designation != nullptr && lilv_node_equals (designation, enabledDesignation);
                    lilv_node_free (designation);

                    // Like any host, start each control input at its default: the enabled
                    // port on, every parameter's port at the parameter's default.
                    if (isInput)
                    {
                        LilvNode* defaultValue = nullptr;
                        lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
                        // The enabled port starts at 1 whatever default it declares; a port with
                        // no default starts at 0.
                        controlValues[index] = isEnabledPort ? 1.0f : (defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f);
                        lilv_node_free (defaultValue);
                    }

                    // Points into controlValues, which never reallocates, so setEnabled writes
                    // straight into the connected buffer.
                    if (isInput && isEnabledPort)
                        enabledPort = &controlValues[index];

                    // Every control output shares the single latency field that reportedLatency
                    // returns.
                    lilv_instance_connect_port (instance, index, isInput ? &controlValues[index] : &latency);
                }
            }

            for (auto* node : { audioClass, controlClass, atomClass, inputClass, designationPredicate, enabledDesignation })
                lilv_node_free (node);
        }

        // Forges one atom sequence with frame-time events into inputSequence: first a patch:Set
        // for each setting, then the queued messages.
        void writeEvents (const std::vector<Setting>& settings)
        {
            LV2_Atom_Forge forge;
            lv2_atom_forge_init (&forge, &urids.mapFeature);
            lv2_atom_forge_set_buffer (&forge, inputSequence.data(), inputSequence.size());

            LV2_Atom_Forge_Frame sequenceFrame;
            lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

            for (const auto& setting : settings)
            {
                const auto parameterUri = std::string (ORBEL_LV2_URI) + ":" + setting.id;
                LV2_Atom_Forge_Frame objectFrame;
                // Frame time 0 puts the event at the block's first frame, before any audio of the
                // block is processed.
                lv2_atom_forge_frame_time (&forge, 0);
                lv2_atom_forge_object (&forge, &objectFrame, 0, urids.map (LV2_PATCH__Set));
                lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
                // The property URI is the plug-in URI, a colon and the setting's id, so "Drive"
                // becomes ORBEL_LV2_URI ":Drive".
                lv2_atom_forge_urid (&forge, urids.map (parameterUri.c_str()));
                lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
                lv2_atom_forge_float (&forge, setting.plainValue);
                lv2_atom_forge_pop (&forge, &objectFrame);
            }

            for (const auto& writer : pendingMessages)
            {
                lv2_atom_forge_frame_time (&forge, 0);
                // The writer forges the event body itself, after the timestamp written just above.
                writer (forge, urids);
            }

            // Cleared so each queued message goes with one block only.
            pendingMessages.clear();
            // Closing the sequence frame writes its final size into the header.
            lv2_atom_forge_pop (&forge, &sequenceFrame);
        }

        LilvWorld* world = nullptr;
        const LilvPlugin* plugin = nullptr;
        LilvInstance* instance = nullptr;
        LilvNodes* relatedPresets = nullptr;
        UridMap urids;

        // The options list points at these fields, so they last as long as the instance.
        float sampleRateOption = 0.0f;
        int32_t minBlock = 0, maxBlock = 0, nominalBlock = 0;
        std::vector<LV2_Options_Option> options;
        LV2_Feature features[4] {};

        std::vector<std::vector<float>> audioInputs, audioOutputs;
        std::vector<float> controlValues;
        float* enabledPort = nullptr;
        // A value no plug-in reports, to show the output port was never written.
        float latency = -1.0f;
        std::vector<uint8_t> inputSequence, outputSequence;
        std::vector<MessageWriter> pendingMessages;
    };

    // A deterministic stereo input, so both sides get the same samples: 0.6 of a sine at 110 Hz
    // plus 55 Hz per channel (110 and 165 Hz) and 0.3 of a 3520 Hz sine, peaking at most at 0.9.
    std::vector<std::vector<float>> testSignal (int numChannels, int numSamples)
    {
        std::vector<std::vector<float>> signal ((size_t) numChannels);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
            {
                const auto t = (double) i / sampleRate;
                const auto x = 0.6 * std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + 55.0 * ch) * t)
                             + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 3520.0 * t);
                signal[(size_t) ch].push_back ((float) x);
            }

        return signal;
    }

    // For each setting, scans every parameter and sets the one with that id through its own
    // range's normalisation; a setting whose id matches no parameter changes nothing.
    void setOnProcessor (Processor& processor, const std::vector<Setting>& settings)
    {
        for (const auto& setting : settings)
            for (auto* p : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged->paramID == setting.id)
                    ranged->setValueNotifyingHost (ranged->convertTo0to1 (setting.plainValue));
    }

    // A fresh Processor on each call, so no state carries over between cases. Settings are applied
    // once after prepareToPlay, matching the host, which sends them at the first frame of the
    // first block.
    std::vector<std::vector<float>> runProcessor (const std::vector<std::vector<float>>& in, int blockSize,
                                                  const std::vector<Setting>& settings)
    {
        Processor processor;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        setOnProcessor (processor, settings);

        const auto numChannels = (int) in.size();
        // Every channel is taken to be as long as channel 0.
        const auto numSamples = (int) in[0].size();
        std::vector<std::vector<float>> out ((size_t) numChannels);
        juce::MidiBuffer midi;

        for (int start = 0; start < numSamples; start += blockSize)
        {
            const auto length = std::min (blockSize, numSamples - start);
            // A buffer of the exact block length, so the final block may be shorter: 1124 samples
            // at 256 give four blocks of 256 and one of 100.
            juce::AudioBuffer<float> buffer (numChannels, length);

            for (int ch = 0; ch < numChannels; ++ch)
                buffer.copyFrom (ch, 0, in[(size_t) ch].data() + start, length);

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < numChannels; ++ch)
                out[(size_t) ch].insert (out[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + length);
        }

        return out;
    }
}

// The latency is read after one run because the plug-in writes its latency port while running; the
// test expects 4 samples.
TEST (Lv2Host, LoadsWithStereoAudioPortsAndReportsTheLatency)
{
    Lv2Host host;
    ASSERT_TRUE (host.hasPlugin()) << "no plug-in " ORBEL_LV2_URI " in " ORBEL_LV2_BUNDLE;
    ASSERT_TRUE (host.instantiate (maxBlockSize));
    EXPECT_EQ (host.numAudioInputs(), 2u);
    EXPECT_EQ (host.numAudioOutputs(), 2u);

    const auto in = testSignal (2, 64);
    std::vector<std::vector<float>> out (2);
    host.run (in, out, 0, 64, {});
    EXPECT_EQ (host.reportedLatency(), 4.0f);
}

TEST (Lv2Host, OutputMatchesTheProcessorOnTheSameInputAndSettings)
{
    struct Case
    {
        const char* name;
        std::vector<Setting> settings;
    };

    // The slow level drift draws its targets from the process-wide rand sequence, of which the
    // plug-in binary and this program each hold their own copy, drawn from by different runs;
    // at Trim -20 dB the drift has no depth, so the two runs differ only by their output noise.
    const Case cases[] = {
        { "quiet trim", { { "Trim", -20.0f } } },
        { "driven", { { "Drive", 6.5f }, { "Trim", -20.0f }, { "Output", 2.0f }, { "Asymmetry", 8.0f },
                      { "FreqResponse", 4.0f }, { "CrosstalkLevel", -70.0f } } },
        { "relaxed", { { "Relaxed", 1.0f }, { "Drive", 9.0f }, { "Trim", -20.0f }, { "FreqResponse", -6.0f }, { "VUmode", 2.0f } } },
        { "bypassed", { { "Bypass", 1.0f }, { "Drive", 10.0f } } },
    };

    // 4 * 256 + 100 = 1124 samples, so the last block is a short one of 100.
    constexpr int blockSize = 256;
    const auto in = testSignal (2, 4 * blockSize + 100);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh host for each case, so no setting carries over from the case before.
        Lv2Host host;
        ASSERT_TRUE (host.instantiate (blockSize));

        std::vector<std::vector<float>> out (2);

        for (int start = 0; start < (int) in[0].size(); start += blockSize)
            host.run (in, out, start, std::min (blockSize, (int) in[0].size() - start), start == 0 ? c.settings : std::vector<Setting> {});

        const auto expected = runProcessor (in, blockSize, c.settings);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            // Equal lengths confirm both sides ran the same number of samples before the values
            // are compared.
            ASSERT_EQ (out[ch].size(), expected[ch].size());

            for (size_t i = 0; i < out[ch].size(); ++i)
                ASSERT_NEAR (out[ch][i], expected[ch][i], noiseTolerance) << "channel " << ch << " sample " << i;
        }
    }
}

// The audio thread of a real host: the bundle, JUCE's LV2 wrapper included, makes no heap call
// while it runs, however the host drives it, and whichever way it is bypassed the bypassed audio
// is the input delayed by the latency the plug-in reports.
TEST (Lv2Host, RunsWithoutHeapCallsAndBypassesInTime)
{
    // processing runs with the enabled port on; parameter bypasses through the block's Bypass
    // settings, or one still set from an earlier block; host turns the enabled port off.
    enum class Run { processing, parameter, host };

    struct Block
    {
        int size;
        Run run;
        std::vector<Setting> settings;
    };

    const std::vector<Setting> bypassOn { { "Bypass", 1.0f } }, bypassOff { { "Bypass", 0.0f } };

    // Block lengths of 0, 1 and 3, sizes that do not divide each other, and bypass switched both
    // ways in consecutive blocks; together they sum to 1740 samples, each block within the 512 the
    // host is instantiated with.
    const Block blocks[] = {
        { 256, Run::processing, {} }, { 256, Run::processing, { { "Drive", 7.0f }, { "CrosstalkLevel", -70.0f } } },
        { 256, Run::host, {} }, { 0, Run::host, {} }, { 1, Run::host, {} }, { 1, Run::processing, {} },
        { 64, Run::host, {} }, { 64, Run::processing, {} }, { 3, Run::host, {} }, { 3, Run::processing, { { "Relaxed", 1.0f } } }, { 64, Run::processing, {} },
        { 100, Run::parameter, bypassOn }, { 1, Run::host, bypassOff }, { 0, Run::parameter, bypassOn }, { 1, Run::parameter, {} },
        { 50, Run::processing, bypassOff }, { 50, Run::parameter, bypassOn }, { 50, Run::host, bypassOff },
        { 256, Run::processing, { { "VUmode", 2.0f }, { "Relaxed", 0.0f } } }, { 8, Run::processing, {} }, { 256, Run::host, {} },
    };

    // A block in which Relaxed changes fades its input in, dry delay line included; the tests of
    // timing below start at least four processed samples later.
    int total = 0;

    for (const auto& block : blocks)
        total += block.size;

    const auto in = testSignal (2, total);

    Lv2Host host;
    // The maximum block length of 512 covers the largest block here, 256.
    ASSERT_TRUE (host.instantiate (maxBlockSize));
    ASSERT_TRUE (host.hasEnabledPort());

    std::vector<std::vector<float>> out (2);
    std::string heapCalls;
    bool anyHeapCall = false;
    int start = 0;

    for (const auto& block : blocks)
    {
        // Only Run::host blocks turn the enabled port off; every other block turns it back on.
        host.setEnabled (block.run != Run::host);
        host.run (in, out, start, block.size, block.settings);
        // Kept per block so a failure shows which blocks made heap calls.
        heapCalls += std::to_string (host.heapCallsInLastRun) + " ";
        anyHeapCall = anyHeapCall || host.heapCallsInLastRun != 0;

        // Only bypassed blocks are checked sample by sample; processed output is shaped and has no
        // exact expected value.
        if (block.run != Run::processing)
            for (size_t ch = 0; ch < 2; ++ch)
                for (int i = start; i < start + block.size; ++i)
                    ASSERT_EQ (out[ch][(size_t) i], i < 4 ? 0.0f : in[ch][(size_t) i - 4]) << "channel " << ch << " sample " << i;

        start += block.size;
    }

    EXPECT_FALSE (anyHeapCall) << "heap calls per block: " << heapCalls;

    // No block, however short or switched, may leave a NaN or infinity in the output.
    for (const auto& channel : out)
        for (const auto y : channel)
            ASSERT_TRUE (std::isfinite (y));
}

// orbel-render and the LV2 bundle on the same input and settings, compared through files and at
// any trim. The level drift draws from the rand sequence of whichever binary holds the code, and
// the bundle's copy in this program has moved on by the time a later test runs; so for every case
// the bundle runs in a fresh copy of this program, started with these variables naming its files
// and settings, just as orbel-render runs in a fresh process.

namespace
{
    // These three variable names pass the input file, the output file and the settings to the
    // child run of this program.
    constexpr const char* childInput = "ORBEL_LV2_RENDER_INPUT";
    constexpr const char* childOutput = "ORBEL_LV2_RENDER_OUTPUT";
    constexpr const char* childSettings = "ORBEL_LV2_RENDER_SETTINGS";   // "ID=value" lines, plain values

    // The block length both the child render and the comparison use.
    constexpr int renderBlockSize = 256;

    // Both draw their output noise independently, each below 1e-5.
    constexpr float renderTolerance = 2.0e-5f;

    using renderedFiles::Signal;
    using renderedFiles::readWav;
}

// Skipped unless the input variable is set, so in an ordinary run of the suite it does nothing.
TEST (Lv2Host, RendersOneFileWhenStartedByTheComparisonWithOrbelRender)
{
    const auto inputPath = juce::SystemStats::getEnvironmentVariable (childInput, {});

    if (inputPath.isEmpty())
        GTEST_SKIP() << "runs only in the process the comparison with orbel-render starts";

    juce::StringArray lines;
    // The settings arrive as "ID=value" lines; empty lines are dropped.
    lines.addLines (juce::SystemStats::getEnvironmentVariable (childSettings, {}));
    lines.removeEmptyStrings();

    // The ids are all stored before any Setting takes a pointer to one: appending to ids while
    // building settings could move strings that earlier Settings already point into.
    std::vector<std::string> ids;
    std::vector<Setting> settings;

    for (const auto& line : lines)
        ids.push_back (line.upToFirstOccurrenceOf ("=", false, false).toStdString());

    for (size_t i = 0; i < ids.size(); ++i)
        settings.push_back ({ ids[i].c_str(), lines[(int) i].fromFirstOccurrenceOf ("=", false, false).getFloatValue() });

    // A host's offline render: the input, then the latency's worth of silence, and the first
    // samples of the output dropped.
    auto input = readWav (juce::File (inputPath));
    // The host has two audio inputs, so the file must be stereo.
    ASSERT_EQ (input.size(), 2u);
    const auto length = (int) input[0].size();

    // Padding each channel with latencySamples zeros, then dropping the reported latency from the
    // output, leaves output as long as the file: with a latency of 4, 12000 input samples render
    // 12004 and keep 12000.
    for (auto& channel : input)
        channel.resize ((size_t) (length + Processor::latencySamples), 0.0f);

    Lv2Host host;
    ASSERT_TRUE (host.instantiate (renderBlockSize));
    Signal output (2);

    for (int start = 0; start < (int) input[0].size(); start += renderBlockSize)
        host.run (input, output, start, std::min (renderBlockSize, (int) input[0].size() - start),
                  start == 0 ? settings : std::vector<Setting> {});

    // The latency the plug-in reports, not the constant, decides how much is dropped.
    const auto latency = (size_t) host.reportedLatency();

    for (auto& channel : output)
        channel.erase (channel.begin(), channel.begin() + (std::ptrdiff_t) latency);

    // Written to the path named by the output variable, at the same sample rate as the input.
    renderedFiles::writeFloatWav (juce::File (juce::SystemStats::getEnvironmentVariable (childOutput, {})), output, sampleRate);
}

TEST (Lv2Host, AgreesWithOrbelRenderOnTheSameInputAndSettings)
{
    struct Case
    {
        const char* name;
        // "ID=value" strings, passed unchanged to orbel-render and to the child run of this
        // program.
        juce::StringArray settings;     // plain values, which both take
    };

    const Case cases[] = {
        { "defaults", {} },
        { "driven", { "Drive=6.5", "Trim=-3", "Output=2", "Asymmetry=8", "FreqResponse=4", "CrosstalkLevel=-70" } },
        { "relaxed, hot trim", { "Relaxed=1", "Drive=9", "Trim=12", "FreqResponse=-6", "VUmode=2" } },
    };

    // A unique temporary name, then made into a folder for the input and rendered files.
    const auto folder = juce::File::createTempFile ("orbel-lv2-render");
    ASSERT_TRUE (folder.createDirectory());
    const auto inputFile = folder.getChildFile ("input.wav");

    // 0.25 s at 48 kHz is 12000 samples per channel.
    const auto input = testSignal (2, (int) (0.25 * sampleRate));
    renderedFiles::writeFloatWav (inputFile, input, sampleRate);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Passes the three variable names and the child test's full Suite.Test name, through which
        // the child run of this program is picked out.
        renderedFiles::expectHostedMatchesOrbelRender (ORBEL_RENDER_PROGRAM, inputFile, input, c.settings, renderBlockSize,
                                                       { childInput, childOutput, childSettings, "Lv2Host.RendersOneFileWhenStartedByTheComparisonWithOrbelRender" },
                                                       renderTolerance);
    }

    // The temporary folder and the files in it are removed after every case.
    folder.deleteRecursively();
}

// Every factory preset, as an LV2 host finds it in the bundle by its label and applies it,
// leaves the plug-in with exactly the preset table's values, whatever it held before.
TEST (Lv2Host, EveryFactoryPresetIsListedAndLoadsTheTableValues)
{
    Lv2Host host;
    ASSERT_TRUE (host.instantiate (maxBlockSize));
    // Read once; the node pointers in the map stay valid for the host's lifetime.
    const auto presets = host.presetsByLabel();
    const auto in = testSignal (2, 64);

    for (const auto& preset : FactoryPresets::all())
    {
        SCOPED_TRACE (preset.name);
        const auto found = presets.find (preset.name);
        ASSERT_NE (found, presets.end()) << "not listed";

        // First every parameter to the far end of its range from the preset's value.
        Processor reference;
        std::vector<Setting> elsewhere;

        // Each parameter goes to the far end from the preset's value: a normalised preset value
        // below 0.5 sends it to the top of its range, anything else to the bottom, so applying the
        // preset has to change every one.
        for (const auto& expected : expectedPresetValues (preset))
            for (auto* p : reference.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged->paramID == expected.id)
                    elsewhere.push_back ({ expected.id, ranged->convertFrom0to1 (ranged->convertTo0to1 (expected.plainValue) < 0.5f ? 1.0f : 0.0f) });

        std::vector<std::vector<float>> out (2);
        // A run so the plug-in takes the far-off values before the preset replaces them.
        host.run (in, out, 0, 64, elsewhere);

        ASSERT_TRUE (host.applyPreset (found->second));

        // The host's controls show the preset, and a block run with them keeps it.
        for (const auto& expected : expectedPresetValues (preset))
            EXPECT_NEAR (host.portValue (expected.id), expected.plainValue, presetValueTolerance) << expected.id;

        // A run with the preset's control values, so the state saved next reflects what the
        // plug-in kept after processing with them.
        host.run (in, out, 0, 64, {});
        const auto state = host.savedState();
        ASSERT_GT (state.getSize(), 0u);

        Processor loaded;
        // A separate Processor loads the saved bytes, to show they carry the preset's values.
        loaded.setStateInformation (state.getData(), (int) state.getSize());

        for (const auto& expected : expectedPresetValues (preset))
            for (auto* p : loaded.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged->paramID == expected.id)
                    EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getValue()), expected.plainValue, presetValueTolerance) << expected.id;
    }
}

// What a confused or hostile host may send: messages for properties the plug-in does not have,
// values of the wrong type, not a number or out of range, objects that are not patch:Set, and
// such values written into the parameters' control ports. Each is ignored or clamped into the
// range, and the plug-in then sounds exactly as our processor does with what it kept.
TEST (Lv2Host, IgnoresOrClampsMessagesAndPortValuesItCannotUse)
{
    using Forge = LV2_Atom_Forge;
    // Both values are rejected as Drive values: the case list expects a NaN or infinite message to
    // leave Drive at its default.
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    const std::string prefix = ORBEL_LV2_URI ":";

    // A patch:Set whose property and value the caller forges.
    const auto patchSet = [] (std::function<void (Forge&, UridMap&)> propertyAndValue)
    {
        // Each call builds a writer that wraps the forged property and value in one patch:Set
        // object.
        return [propertyAndValue] (Forge& forge, UridMap& urids)
        {
            LV2_Atom_Forge_Frame frame;
            lv2_atom_forge_object (&forge, &frame, 0, urids.map (LV2_PATCH__Set));
            propertyAndValue (forge, urids);
            lv2_atom_forge_pop (&forge, &frame);
        };
    };

    const auto property = [prefix] (const char* id)
    {
        // The URI is built once, when the writer is made, and captured by value, so the writer
        // still works after this lambda returns.
        return [uri = prefix + id] (Forge& forge, UridMap& urids)
        {
            lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, urids.map (uri.c_str()));
        };
    };

    // Each value writer forges the patch:value key and one atom of the named type.
    const auto floatValue = [] (float v) { return [v] (Forge& f, UridMap& u) { lv2_atom_forge_key (&f, u.map (LV2_PATCH__value)); lv2_atom_forge_float (&f, v); }; };
    const auto intValue = [] (int32_t v) { return [v] (Forge& f, UridMap& u) { lv2_atom_forge_key (&f, u.map (LV2_PATCH__value)); lv2_atom_forge_int (&f, v); }; };
    const auto doubleValue = [] (double v) { return [v] (Forge& f, UridMap& u) { lv2_atom_forge_key (&f, u.map (LV2_PATCH__value)); lv2_atom_forge_double (&f, v); }; };
    const auto stringValue = [] (Forge& f, UridMap& u) { lv2_atom_forge_key (&f, u.map (LV2_PATCH__value)); lv2_atom_forge_string (&f, "7", 1); };
    // Runs a and then b into the same object, such as a property followed by a value.
    const auto both = [] (auto a, auto b) { return [a, b] (Forge& f, UridMap& u) { a (f, u); b (f, u); }; };

    struct PortValue
    {
        const char* symbol;
        float value;
    };

    struct Case
    {
        const char* name;
        std::vector<Lv2Host::MessageWriter> messages;
        std::vector<PortValue> ports;
        std::vector<Setting> kept;      // what the plug-in should then use, besides the trim
    };

    // kept is what the plug-in should then hold: a Drive of 100 is expected to clamp to 10 and a
    // CrosstalkLevel of -500 to -120, while a rejected message or port value leaves the default.
    const Case cases[] = {
        { "a property it does not have", { patchSet (both (property ("Loudness"), floatValue (3.0f))) }, {}, {} },
        { "a property that is not a URID",
          { patchSet (both ([] (Forge& f, UridMap& u) { lv2_atom_forge_key (&f, u.map (LV2_PATCH__property)); lv2_atom_forge_int (&f, 2); },
                            floatValue (7.0f))) }, {}, {} },
        { "a text value", { patchSet (both (property ("Drive"), stringValue)) }, {}, {} },
        { "no value", { patchSet (property ("Drive")) }, {}, {} },
        { "a value that is not a number", { patchSet (both (property ("Drive"), floatValue (nan))) }, {}, {} },
        { "an infinite value", { patchSet (both (property ("Drive"), floatValue (infinity))) }, {}, {} },
        { "an object that is not patch:Set",
          { [] (Forge& f, UridMap& u) { LV2_Atom_Forge_Frame frame; lv2_atom_forge_object (&f, &frame, 0, u.map (LV2_PATCH__Get)); lv2_atom_forge_pop (&f, &frame); } },
          {}, {} },
        { "a bare number", { [] (Forge& f, UridMap&) { lv2_atom_forge_float (&f, 7.0f); } }, {}, {} },
        { "a value above the range", { patchSet (both (property ("Drive"), floatValue (100.0f))) }, {}, { { "Drive", 10.0f } } },
        { "a whole number", { patchSet (both (property ("Drive"), intValue (7))) }, {}, { { "Drive", 7.0f } } },
        { "a double below the range", { patchSet (both (property ("CrosstalkLevel"), doubleValue (-500.0))) }, {}, { { "CrosstalkLevel", -120.0f } } },
        { "a port that is not a number", {}, { { "Drive", nan } }, {} },
        { "a port far above the range", {}, { { "Drive", 1.0e9f } }, { { "Drive", 10.0f } } },
        { "a switch's port between off and on", {}, { { "Relaxed", 0.7f } }, { { "Relaxed", 1.0f } } },
        { "a choice's port below the range", {}, { { "VUmode", -3.0f } }, {} },
    };

    constexpr int blockSize = 256;
    const auto in = testSignal (2, 3 * blockSize);
    // Sent with the first block on the host side and added to kept for the processor, so both run
    // with the same trim.
    const Setting quietTrim { "Trim", -20.0f };     // keeps the level drift out of the comparison

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Lv2Host host;
        ASSERT_TRUE (host.instantiate (blockSize));

        // Queued before the first run, so they go in that block's sequence after the trim.
        for (const auto& message : c.messages)
            host.sendWithNextBlock (message);

        // Port values set once stay in the control buffers for every block.
        for (const auto& port : c.ports)
            host.setPort (port.symbol, port.value);

        std::vector<std::vector<float>> out (2);

        for (int start = 0; start < (int) in[0].size(); start += blockSize)
            host.run (in, out, start, blockSize, start == 0 ? std::vector<Setting> { quietTrim } : std::vector<Setting> {});

        auto kept = c.kept;
        kept.push_back (quietTrim);
        // The reference processor gets only what the plug-in should have kept, plus the trim.
        const auto expected = runProcessor (in, blockSize, kept);

        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < out[ch].size(); ++i)
                ASSERT_NEAR (out[ch][i], expected[ch][i], noiseTolerance) << "channel " << ch << " sample " << i;
    }
}

// With Orbel's panel open in a host, a change the plug-in makes itself (here a state load on the
// panel's thread, which goes through the same parameter notifications as a knob) is written to
// the parameters' control ports through the UI's write function, so the host's controls follow.
// Needs a display: run under xvfb-run (the lv2-host-editor test).
TEST (Lv2HostEditor, PanelWritesTheValuesOfALoadedStateToTheHostsPorts)
{
    // The test skips when no X display can be prepared.
    if (! hostDisplay::prepare())
        GTEST_SKIP() << "needs an X display";

    Lv2Host host;
    ASSERT_TRUE (host.instantiate (maxBlockSize));
    const auto in = testSignal (2, 64);
    std::vector<std::vector<float>> out (2);
    // A run before the UI opens, so the instance has processed at least one block.
    host.run (in, out, 0, 64, {});

    // RTLD_NOLOAD gives a handle only to the library lilv already loaded, without loading a second
    // copy; the dlclose below drops just this reference.
    auto* library = ::dlopen (ORBEL_LV2_BUNDLE "/libOrbel.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE (library, nullptr);
    const auto uiDescriptorFunction = reinterpret_cast<LV2UI_DescriptorFunction> (::dlsym (library, "lv2ui_descriptor"));
    ASSERT_NE (uiDescriptorFunction, nullptr);
    // Index 0 is the first UI the library describes.
    const auto* uiDescriptor = uiDescriptorFunction (0);
    ASSERT_NE (uiDescriptor, nullptr);

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    // The parent window the UI is embedded in, passed as the ui:parent feature.
    const auto parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 400, 400, 0, 0, 0);
    XMapWindow (display, parent);
    // XSync waits until the server has created and mapped the window before the UI is made inside
    // it.
    XSync (display, False);

    // What the host's write function receives: port index and value, for float control writes.
    std::map<uint32_t, float> written;
    // Protocol 0 is the plain float control protocol; the latest value for each port is kept.
    const auto write = [] (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        if (protocol == 0 && size == sizeof (float))
            (*static_cast<std::map<uint32_t, float>*> (controller))[port] = *static_cast<const float*> (buffer);
    };

    // Instance access hands the UI the plug-in instance's handle, so the panel works with the
    // running instance.
    LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (host.getInstance()) };
    LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (parent) };
    LV2_Feature mapFeature { LV2_URID__map, &host.getUrids().mapFeature };
    const LV2_Feature* uiFeatures[] = { &instanceAccess, &parentFeature, &mapFeature, nullptr };
    LV2UI_Widget widget = nullptr;
    // written is passed as the controller, so write receives it as its first argument.
    auto* ui = uiDescriptor->instantiate (uiDescriptor, ORBEL_LV2_URI, ORBEL_LV2_BUNDLE "/", write, &written, &widget, uiFeatures);
    ASSERT_NE (ui, nullptr);

    // A saved state that differs from the defaults in every kind of parameter.
    const std::vector<Setting> saved { { "Drive", 3.3f }, { "CrosstalkLevel", -75.0f }, { "Relaxed", 1.0f }, { "VUmode", 2.0f } };
    Processor source;
    setOnProcessor (source, saved);
    juce::MemoryBlock stateBlock;
    source.getStateInformation (stateBlock);
    // Base64 text, in the form savedState decodes from the StateString property.
    const auto stateText = stateBlock.toBase64Encoding().toStdString();

    struct Retrieval
    {
        LV2_URID key, stringType;
        const std::string* text;
    } retrieval { host.getUrids().map (ORBEL_LV2_URI ":StateString"), host.getUrids().map (LV2_ATOM__String), &stateText };

    // Answers only the StateString key; the size counts the terminating NUL, as an atom String's
    // size does.
    const auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
    {
        const auto& r = *static_cast<const Retrieval*> (handle);

        if (key != r.key)
            return nullptr;

        *size = r.text->size() + 1;
        *type = r.stringType;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return r.text->c_str();
    };

    const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (host.getInstance(), LV2_STATE__interface));
    ASSERT_NE (state, nullptr);
    const LV2_Feature* stateFeatures[] = { &mapFeature, nullptr };
    // Runs on this thread, where main set up JUCE's message manager before the tests ran, so the
    // parameter notifications reach the open panel.
    EXPECT_EQ (state->restore (lilv_instance_get_handle (host.getInstance()), retrieve, &retrieval, 0, stateFeatures), LV2_STATE_SUCCESS);

    // written is a local of the test, so it outlives the UI and window torn down here.
    uiDescriptor->cleanup (ui);
    XDestroyWindow (display, parent);
    XCloseDisplay (display);
    ::dlclose (library);

    // One write per parameter that differs from its default, so four entries and no writes for the
    // unchanged parameters.
    ASSERT_EQ (written.size(), saved.size());

    for (const auto& setting : saved)
    {
        SCOPED_TRACE (setting.id);
        const auto port = host.portIndex (setting.id);
        // Each setting's own port index must appear among the written ports, with the saved value.
        ASSERT_EQ (written.count (port), 1u);
        EXPECT_FLOAT_EQ (written[port], setting.plainValue);
    }
}
