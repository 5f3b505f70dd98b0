#pragma once
// Each target's own libFuzzer defaults, so that scripts/fuzz.sh needs to know nothing about
// them: the input size that reaches the loader's limits (-max_len, used from the first run on),
// and the real files from assets/ it starts from (a seed folder the build fills, read after
// the corpus folder).
// Added only when fuzzing (some folder given), never when files are run one by one to
// reproduce a crash, and never over a flag given on the command line.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

inline void AddDefaults(int* argc, char*** argv, int maxLen, const char* seedFolder) {
    static std::vector<std::string> added;
    static std::vector<char*> arguments;
    bool hasMaxLen = false;
    bool hasLenControl = false;
    int folders = 0;
    int files = 0;
    for (int i = 1; i < *argc; ++i) {
        const char* argument = (*argv)[i];
        if (std::strncmp(argument, "-max_len=", 9) == 0) hasMaxLen = true;
        if (std::strncmp(argument, "-len_control=", 13) == 0) hasLenControl = true;
        if (argument[0] == '-') continue;
        std::error_code error;
        ++(std::filesystem::is_directory(argument, error) ? folders : files);
    }
    // Files given one by one are runs of saved inputs, which -max_len would cut short.
    if (files > 0) return;
    if (!hasMaxLen) added.push_back("-max_len=" + std::to_string(maxLen));
    // Inputs as long as -max_len from the first run: a short run reaches the depth limits too.
    if (!hasLenControl) added.push_back("-len_control=0");
    std::error_code error;
    if (folders > 0 && std::filesystem::is_directory(seedFolder, error)) added.push_back(seedFolder);
    arguments.assign(*argv, *argv + *argc);
    for (std::string& argument : added) arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size()) - 1;
    *argv = arguments.data();
}

}  // namespace fuzz

// Every target defines TUMBLEROO_FUZZ_MAX_LEN and TUMBLEROO_FUZZ_SEEDS (fuzz/CMakeLists.txt).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::AddDefaults(argc, argv, TUMBLEROO_FUZZ_MAX_LEN, TUMBLEROO_FUZZ_SEEDS);
    return 0;
}
