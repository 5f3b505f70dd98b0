#pragma once
// The Android API level the bridge code switches on. On a phone it is the static int field
// "SDK_INT" (type "I") of "android/os/Build$VERSION", read through the native interface; the
// desktop stands for the API level of the build setting "android.desktopApiLevel".
namespace Vantorel {

class AndroidUtils {
public:
    static constexpr const char* kVersionClass = "android/os/Build$VERSION";
    static constexpr const char* kSdkField = "SDK_INT";
    static constexpr const char* kSdkFieldSignature = "I";

    // 0 when it cannot be read.
    static int GetSDKLevel();
};

}  // namespace Vantorel
