// Short sounds played without waiting for their end.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Starts the sound file (a WAV) and returns at once; a missing file or no audio
// device plays nothing, and so does a call without an application object.
void PlaySoundFile(const std::string& path);

// Tests watch the requests instead of hearing them (nullptr restores playing).
void SetSoundSink(std::function<void(const std::string& path)> sink);

// The effects kept for the run. They go before the application object does
// (when it quits, or as it is destroyed); ReleaseSounds frees them at once.
int LiveSoundEffects();
void ReleaseSounds();

// Tests only: where the sound module (like every module, see modules.h) is
// looked for; an empty list restores the defaults. The effects go, the module
// is looked for again on the next sound.
void SetSoundModuleFolders(std::vector<std::string> folders);

}  // namespace platform
