#include "engine/audio/QuietDriverErrors.h"

#include <cstdlib>
#include <dlfcn.h>

namespace engine::audio_detail {
namespace {

// ALSA's error handler type: (file, line, function, err, fmt, ...).
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietDriverErrors() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
    // OpenAL Soft loads ALSA itself; the handler is process-wide, so setting it on the same
    // library silences it. The handle stays open for the process: unloading would drop it.
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
        if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsaError);
    }
}

}  // namespace engine::audio_detail
