#pragma once
// Sorts the device into a low, medium or high tier and puts the matching engine quality
// level in force. On Android three figures vote (processor cores, memory, API level); on
// every other platform the device generation in the model name decides. The game itself
// registers none; whoever does names the three levels.
#include "foundation/services/Service.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class QualitySettings;
}

namespace Vantorel {

class QualityService final : public Service {
public:
    class iOSConfig {
    public:
        iOSConfig(int iPhoneHigh, int iPhoneMed, int iPadHigh, int iPadMed)
            : _iPadHighCutoff(iPadHigh), _iPadMedCutoff(iPadMed), _iPhoneHighCutoff(iPhoneHigh), _iPhoneMedCutoff(iPhoneMed) {}
        int iPadHighCutoff() const { return _iPadHighCutoff; }
        int iPadMedCutoff() const { return _iPadMedCutoff; }
        int iPhoneHighCutoff() const { return _iPhoneHighCutoff; }
        int iPhoneMedCutoff() const { return _iPhoneMedCutoff; }

    private:
        int _iPadHighCutoff;
        int _iPadMedCutoff;
        int _iPhoneHighCutoff;
        int _iPhoneMedCutoff;
    };

    class AndroidConfig {
    public:
        AndroidConfig(int medCores, int highCores, float medRAM, float highRAM, int medOS, int highOS)
            : _medCoreCount(medCores), _highCoreCount(highCores), _medRAMValue(medRAM), _highRAMValue(highRAM),
              _medOSVersion(medOS), _highOSVersion(highOS) {}
        int MedCoreCount() const { return _medCoreCount; }
        int HighCoreCount() const { return _highCoreCount; }
        float MedRAMValue() const { return _medRAMValue; }
        float HighRAMValue() const { return _highRAMValue; }
        int MedOSVersion() const { return _medOSVersion; }
        int HighOSVersion() const { return _highOSVersion; }

    private:
        int _medCoreCount;
        int _highCoreCount;
        float _medRAMValue;
        float _highRAMValue;
        int _medOSVersion;
        int _highOSVersion;
    };

    static iOSConfig DefaultiOSConfig() { return {10, 7, 6, 4}; }
    static AndroidConfig DefaultAndroidConfig() { return {4, 8, 2.0f, 3.4f, 23, 26}; }

    enum class eTier { eLow, eMedium, eHigh };

    // What the rules read of the device; Current() asks the system (SDL) and the bridge.
    struct DeviceFigures {
        bool android = false;
        int cores = 0;
        int memoryMb = 0;
        int apiLevel = 0;
        std::string model;  // "iPhone10,3"; the desktop's platform name elsewhere
        static DeviceFigures Current();
    };

    // `quality` holds the engine's levels and outlives the service.
    QualityService(engine::QualitySettings& quality, std::string lowSetting, std::string mediumSetting,
                   std::string highSetting, std::optional<iOSConfig> iOS = std::nullopt,
                   std::optional<AndroidConfig> android = std::nullopt,
                   DeviceFigures device = DeviceFigures::Current());
    ~QualityService() override;
    QualityService(const QualityService&) = delete;
    QualityService& operator=(const QualityService&) = delete;

    void SetDeviceQualityLevel();
    int GetQualityLevel() const;
    void DebugSetQualityLevel(std::string_view quality);
    void GetDeviceQualityInfo() const;

    // The rules on their own.
    static eTier AndroidTier(const AndroidConfig& config, int cores, float memoryMb, int apiLevel);
    static std::string GenerationText(std::string_view model);
    static std::optional<eTier> IOSTier(const iOSConfig& config, std::string_view model);

    int HighSetting() const { return _highSetting; }
    int MediumSetting() const { return _mediumSetting; }
    int LowSetting() const { return _lowSetting; }

private:
    void Apply(eTier tier);

    int _highSetting = 2;
    int _mediumSetting = 1;
    int _lowSetting = 0;
    std::string _highSettingName;
    std::string _mediumSettingName;
    std::string _lowSettingName;
    iOSConfig _iOSConfig;
    AndroidConfig _androidConfig;
    engine::QualitySettings* _quality;
    DeviceFigures _device;
};

}  // namespace Vantorel
