// Feeds arbitrary text to the audio manifest reader; the voices it asks for stay in range.
#include "FuzzDefaults.h"
#include "audio/service/AudioManifest.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto manifest = Vantorel::ParseAudioManifest(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!manifest) return 0;
    for (const auto& file : manifest->files)
        if (file.maxNumberOfInstances < 0 || file.maxNumberOfInstances > Vantorel::kMaxVoicesPerFile) std::abort();
    return 0;
}
