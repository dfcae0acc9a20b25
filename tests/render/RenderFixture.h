#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <vector>

// How a run is set up beyond its arguments.
struct RenderRunSettings
{
    long fileSizeLimit = 0;             // bytes; writes beyond fail, as on a full disk
    juce::File standardInput;           // read from this file; otherwise from /dev/null
    bool standardInputIsAPipe = false;  // the file comes through a pipe, as from another program
    bool closedStandardOutput = false;  // a pipe nobody reads any more, as after | head
    double timeLimit = 0.0;             // seconds; a run still going then is killed
    uid_t userId = 0;                   // run as this user (needs root); 0: as we are
};

// A fresh folder per test, with helpers to write and read audio files in it and to run the
// built orbel-render there as a user would, capturing its exit status and both output streams.
class RenderFixture : public ::testing::Test
{
protected:
    using Signal = std::vector<std::vector<float>>;
    using RunSettings = RenderRunSettings;

    struct Run
    {
        int exitStatus = -1;        // 128 + the signal if one ended it
        bool timedOut = false;      // stopped by the time limit
        juce::String out, err;
    };


    struct Audio
    {
        Signal samples;
        double sampleRate = 0.0;
        int bits = 0;
        bool isFloat = false;
        juce::String formatName;
    };

    void SetUp() override
    {
        root = juce::File::createTempFile ("orbel-render-test");
        ASSERT_TRUE (root.createDirectory());
        folder = root.getChildFile ("work");
        captures = root.getChildFile ("captures");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (captures.createDirectory());
    }

    void TearDown() override
    {
        root.deleteRecursively();
    }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // Every name in the folder, hidden ones included (a leftover temporary file is hidden).
    std::set<juce::String> listing() const
    {
        std::set<juce::String> names;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
            names.insert (entry.getFile().getRelativePathFrom (folder));

        return names;
    }

    // Runs orbel-render in the folder, standard output and error captured in files.
    Run run (const std::vector<juce::String>& arguments, const RunSettings& settings = {}) const
    {
        const auto outPath = capturedOutput().getFullPathName().toStdString();
        const auto errPath = captures.getChildFile ("err").getFullPathName().toStdString();
        const auto inPath = settings.standardInput == juce::File() ? std::string ("/dev/null")
                                                                   : settings.standardInput.getFullPathName().toStdString();
        const auto workPath = folder.getFullPathName().toStdString();

        std::vector<std::string> strings { ORBEL_RENDER_PROGRAM };

        for (const auto& argument : arguments)
            strings.push_back (argument.toStdString());

        std::vector<char*> argv;

        for (auto& s : strings)
            argv.push_back (s.data());

        argv.push_back (nullptr);

        const auto pid = ::fork();

        if (pid == 0)
        {
            // Only async-signal-safe calls between fork and exec.
            if (::chdir (workPath.c_str()) != 0)
                ::_exit (125);

            if (settings.fileSizeLimit > 0)
            {
                ::signal (SIGXFSZ, SIG_IGN);
                rlimit limit { (rlim_t) settings.fileSizeLimit, (rlim_t) settings.fileSizeLimit };
                ::setrlimit (RLIMIT_FSIZE, &limit);
            }

            const auto inFd = ::open (inPath.c_str(), O_RDONLY);
            const auto errFd = ::open (errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int outFd = -1;

            if (settings.closedStandardOutput)
            {
                int ends[2];

                if (::pipe (ends) != 0)
                    ::_exit (125);

                ::close (ends[0]);
                outFd = ends[1];
            }
            else
            {
                outFd = ::open (outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            }

            if (settings.standardInputIsAPipe)
            {
                int ends[2];

                if (::pipe (ends) != 0)
                    ::_exit (125);

                if (::fork() == 0)
                {
                    ::close (ends[0]);
                    char buffer[4096];
                    ssize_t got = 0;

                    while ((got = ::read (inFd, buffer, sizeof (buffer))) > 0)
                        if (::write (ends[1], buffer, (size_t) got) != got)
                            break;

                    ::_exit (0);
                }

                ::close (ends[1]);
                ::dup2 (ends[0], STDIN_FILENO);
            }
            else
            {
                ::dup2 (inFd, STDIN_FILENO);
            }

            ::dup2 (outFd, STDOUT_FILENO);
            ::dup2 (errFd, STDERR_FILENO);

            if (settings.userId != 0 && (::setgid (settings.userId) != 0 || ::setuid (settings.userId) != 0))
                ::_exit (126);

            ::execv (argv[0], argv.data());
            ::_exit (127);
        }

        Run result;
        int status = 0;

        if (pid > 0)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            auto ended = 0;

            while ((ended = ::waitpid (pid, &status, settings.timeLimit > 0.0 ? WNOHANG : 0)) == 0)
            {
                if (juce::Time::getMillisecondCounterHiRes() - start > settings.timeLimit * 1000.0)
                {
                    result.timedOut = true;
                    ::kill (pid, SIGKILL);
                    ended = ::waitpid (pid, &status, 0);
                    break;
                }

                juce::Thread::sleep (2);
            }

            if (ended == pid)
                result.exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        }

        result.out = settings.closedStandardOutput ? juce::String() : capturedOutput().loadFileAsString();
        result.err = captures.getChildFile ("err").loadFileAsString();
        return result;
    }

    // The file standard output of the last run went to.
    juce::File capturedOutput() const { return captures.getChildFile ("out"); }

    // Sines at different frequencies per channel, a high partial and a little deterministic noise:
    // something every stage of the processor reacts to.
    static Signal testSignal (int numChannels, int numSamples, double sampleRate)
    {
        Signal signal ((size_t) numChannels);
        juce::Random random (numChannels * 1000 + numSamples);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
            {
                const auto t = (double) i / sampleRate;
                const auto x = 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + 55.0 * channel) * t)
                             + 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 3520.0 * t)
                             + 0.05 * (random.nextDouble() * 2.0 - 1.0);
                signal[(size_t) channel].push_back ((float) x);
            }

        return signal;
    }

    // bits 32 writes float.
    static void writeAudio (const juce::File& target, const Signal& signal, double sampleRate, int bits)
    {
        target.deleteFile();
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        auto* format = formats.findFormatForFileExtension (target.getFileExtension());
        ASSERT_NE (format, nullptr);

        std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (target);
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate, (unsigned int) signal.size(),
                                                                                 bits, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();

        std::vector<const float*> channels;

        for (const auto& channel : signal)
            channels.push_back (channel.data());

        ASSERT_TRUE (writer->writeFromFloatArrays (channels.data(), (int) channels.size(), (int) signal[0].size()));
    }

    static Audio readAudio (const juce::File& source)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // By content, as orbel-render reads: standard output's capture has no extension.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (source.createInputStream()));
        Audio audio;

        if (reader == nullptr)
        {
            ADD_FAILURE() << "can't read " << source.getFullPathName();
            return audio;
        }

        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            audio.samples.emplace_back (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + buffer.getNumSamples());

        audio.sampleRate = reader->sampleRate;
        audio.bits = (int) reader->bitsPerSample;
        audio.isFloat = reader->usesFloatingPointData;
        audio.formatName = reader->getFormatName();
        return audio;
    }

    juce::File root, folder, captures;
};
