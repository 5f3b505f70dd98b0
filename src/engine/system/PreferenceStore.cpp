/*
 * Routes preference calls to the installed store, or else to one in-memory fallback, which keeps
 * its values while another store is installed.
 */
#include "engine/system/PreferenceStore.h"

#include "engine/system/MemoryPreferenceStore.h"

namespace engine {
namespace {

// Returns the pointer by reference, so InstallPreferenceStore can assign through it.
PreferenceStore*& InstalledStore() {
    static PreferenceStore* store = nullptr;
    return store;
}

}  // namespace

PreferenceStore& Preferences() {
    if (PreferenceStore* installed = InstalledStore()) return *installed;
    static MemoryPreferenceStore fallback;
    return fallback;
}

void InstallPreferenceStore(PreferenceStore* store) { InstalledStore() = store; }

}  // namespace engine
