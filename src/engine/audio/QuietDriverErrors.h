#pragma once
// Keeps the sound libraries from printing their own errors while the default device is
// tried: on a machine without a sound card OpenAL Soft and ALSA would write a dozen raw
// lines to stderr before the game's one line says what happened. A user's own
// ALSOFT_LOGLEVEL is left alone.
namespace engine::audio_detail {

void QuietDriverErrors();

}  // namespace engine::audio_detail
