// Short sounds played without waiting for their end.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Starts the sound file (a WAV) and returns at once; a missing file or no audio
// device plays nothing.
void PlaySoundFile(const std::string& path);

// Tests watch the requests instead of hearing them (nullptr restores playing).
void SetSoundSink(std::function<void(const std::string& path)> sink);

}  // namespace platform
