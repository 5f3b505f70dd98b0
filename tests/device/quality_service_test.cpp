// The tiers: the Android vote of cores, memory and API level, the iOS generation rule, the
// level names found among the engine's levels, and the console commands.
#include "device/QualityService.h"

#include "device/AndroidUtils.h"
#include "util/BuildSettings.h"

#include "engine/console/DebugConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/QualitySettings.h"
#include "engine/system/BuildInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {
using Vantorel::QualityService;
using Tier = QualityService::eTier;

// A device and the memory thresholds it is held against. Only these thresholds vary by case; those
// for cores and API level are fixed in the test body.
struct VoteCase {
    const char* name;
    int cores;
    float memoryMb;
    int apiLevel;
    float medRam, highRam;
    Tier expected;
    friend void PrintTo(const VoteCase& c, std::ostream* os) { *os << c.name; }
};

class AndroidVoteTest : public ::testing::TestWithParam<VoteCase> {};

// The configuration takes a medium and a high threshold for each measure in turn: 4 and 8 cores,
// the memory pair of the case, then API levels 23 and 26.
TEST_P(AndroidVoteTest, TwoVotesDecideTheTier) {
    const VoteCase& c = GetParam();
    const QualityService::AndroidConfig config(4, 8, c.medRam, c.highRam, 23, 26);
    EXPECT_EQ(QualityService::AndroidTier(config, c.cores, c.memoryMb, c.apiLevel), c.expected);
}

// Each measure votes high, medium or not at all, and a tier needs two equal votes, otherwise the
// result is low. "MediumNoneMedium" has 4 cores (medium), 1000 MB below 2048 (none) and API 24
// (medium), hence medium. "OneHighOneMediumIsLow" has 8 cores (high), 2500 MB (medium) and API 22
// (none): a high vote does not count as a medium one as well, so the device ends up low.
INSTANTIATE_TEST_SUITE_P(
    Votes, AndroidVoteTest,
    ::testing::Values(
        VoteCase{"ThreeHighVotesWithDefaults", 8, 3000, 28, 2.0f, 3.4f, Tier::eHigh},
        VoteCase{"MediumNoneMedium", 4, 1000, 24, 2048, 3072, Tier::eMedium},
        VoteCase{"OneHighOneMediumIsLow", 8, 2500, 22, 2048, 3072, Tier::eLow},
        // Megabytes against the default values unconverted: memory always votes high.
        VoteCase{"DefaultMemoryVotesHighForAnyDevice", 8, 512, 10, 2.0f, 3.4f, Tier::eHigh},
        VoteCase{"ThresholdsAreInclusive", 4, 2048, 23, 2048, 3072, Tier::eMedium},
        VoteCase{"JustBelowEveryThreshold", 3, 2047, 22, 2048, 3072, Tier::eLow},
        VoteCase{"TwoHighOneNone", 8, 100, 26, 2048, 3072, Tier::eHigh},
        VoteCase{"TwoMediumOneHigh", 5, 2500, 30, 2048, 3072, Tier::eMedium},
        VoteCase{"ApiLevelUnreadable", 4, 2500, 0, 2048, 3072, Tier::eMedium}),
    [](const auto& info) { return std::string(info.param.name); });

// An expected value of nullopt means that the model gives no generation and the rule makes no
// choice, which is different from choosing the low tier.
struct GenerationCase {
    const char* name;
    const char* model;
    std::optional<Tier> expected;
    friend void PrintTo(const GenerationCase& c, std::ostream* os) { *os << c.name; }
};

class IOSRuleTest : public ::testing::TestWithParam<GenerationCase> {};

// IOSTier is static and takes the model as text, so the rule can be tried without a device or a
// service.
TEST_P(IOSRuleTest, TheGenerationAgainstTheCutOffs) {
    EXPECT_EQ(QualityService::IOSTier(QualityService::DefaultiOSConfig(), GetParam().model), GetParam().expected);
}

// The generation is the number before the comma, and the cut-offs differ by family. On an iPhone 6
// is low, 7 and 9 are medium and 10 is high; on an iPad 3 is low, 5 is medium and 6 is already
// high. The same number can therefore give different tiers.
INSTANTIATE_TEST_SUITE_P(Generations, IOSRuleTest,
                         ::testing::Values(GenerationCase{"IPhone9IsMedium", "iPhone9,3", Tier::eMedium},
                                           GenerationCase{"IPhone10IsHigh", "iPhone10,6", Tier::eHigh},
                                           GenerationCase{"IPhone6IsLow", "iPhone6,1", Tier::eLow},
                                           GenerationCase{"IPhone7IsMedium", "iPhone7,2", Tier::eMedium},
                                           GenerationCase{"IPad5IsMedium", "iPad5,4", Tier::eMedium},
                                           GenerationCase{"IPad6IsHigh", "iPad6,11", Tier::eHigh},
                                           GenerationCase{"IPad3IsLow", "iPad3,1", Tier::eLow},
                                           GenerationCase{"NoGenerationChangesNothing", "Linux", std::nullopt},
                                           GenerationCase{"DigitsWithoutACommaAreNoGeneration", "iPhone12", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The digits must stand directly before a comma: "iPad13,16" gives 13 and not 16, while "x86_64"
// has digits but no comma and gives an empty text.
TEST(QualityServiceTest, GenerationTextIsTheFirstDigitsBeforeAComma) {
    EXPECT_EQ(QualityService::GenerationText("iPhone10,3"), "10");
    EXPECT_EQ(QualityService::GenerationText("iPad13,16"), "13");
    EXPECT_EQ(QualityService::GenerationText("x86_64"), "");
}

// Uses EXPECT because the ASSERT macros need a function returning void; text that fails to load
// marks the test as failed but still returns settings. The caller must keep the result alive as
// long as a service works on it.
engine::QualitySettings Levels(const char* json) {
    engine::QualitySettings quality;
    EXPECT_TRUE(quality.LoadText(json));
    return quality;
}

// The names are matched to indices in the constructor, and a name that is not found leaves its
// default index: low 0, medium 1, high 2.
TEST(QualityServiceTest, FindsTheNamedLevelsOrKeepsTwoOneZero) {
    engine::QualitySettings named = Levels(R"({"levels": [{"name": "Fast"}, {"name": "Pretty"}, {"name": "Fast"},
                                                        {"name": "Balanced"}]})");
    // "Fast" stands at 0 and at 2, and the search does not stop at the first match, so low becomes
    // 2.
    const QualityService service(named, "Fast", "Balanced", "Pretty", std::nullopt, std::nullopt, {});
    EXPECT_EQ(service.LowSetting(), 2) << "a later equal name wins";
    EXPECT_EQ(service.MediumSetting(), 3);
    EXPECT_EQ(service.HighSetting(), 1);

    engine::QualitySettings other = Levels(R"({"levels": [{"name": "A"}, {"name": "B"}, {"name": "C"}]})");
    const QualityService unnamed(other, "Low", "Medium", "High", std::nullopt, std::nullopt, {});
    EXPECT_EQ(unnamed.LowSetting(), 0);
    EXPECT_EQ(unnamed.MediumSetting(), 1);
    EXPECT_EQ(unnamed.HighSetting(), 2);
}

// The names are those the tests pass to the service, so low, medium and high are 0, 1 and 2.
// Starting at "Low" makes a move to another level visible.
constexpr const char* kThreeLevels = R"({"default": "Low", "levels": [{"name": "Low"}, {"name": "Medium"}, {"name": "High"}]})";

// Three services act on the same settings one after another, so each check starts from the level
// the step before it left.
TEST(QualityServiceTest, SetDeviceQualityLevelAppliesTheRuleOfThePlatform) {
    engine::QualitySettings quality = Levels(kThreeLevels);
    // 4 cores and API 24 vote medium while 1000 MB gives no vote, so the level is 1. The model
    // alone would have led to 2, which shows that it is ignored here.
    QualityService android(quality, "Low", "Medium", "High", std::nullopt,
                           QualityService::AndroidConfig(4, 8, 2048, 3072, 23, 26),
                           {.android = true, .cores = 4, .memoryMb = 1000, .apiLevel = 24, .model = "iPhone10,1"});
    android.SetDeviceQualityLevel();
    EXPECT_EQ(quality.QualityLevelIndex(), 1) << "Android votes, whatever the model says";

    // With android false the single core and the 1 MB do not count; generation 10 alone makes the
    // level high.
    QualityService phone(quality, "Low", "Medium", "High", std::nullopt, std::nullopt,
                         {.android = false, .cores = 1, .memoryMb = 1, .model = "iPhone10,1"});
    phone.SetDeviceQualityLevel();
    EXPECT_EQ(quality.QualityLevelIndex(), 2);

    // The 2 checked below is left over from the phone above, so this step has to stay behind it.
    QualityService desktop(quality, "Low", "Medium", "High", std::nullopt, std::nullopt, {.model = "Linux"});
    desktop.SetDeviceQualityLevel();
    EXPECT_EQ(quality.QualityLevelIndex(), 2) << "no generation in the model: the level stays";
}

// Supplies an engine with a live console for the commands that a service adds to it. The service
// itself is made in the test, so that its lifetime can be controlled there.
class QualityConsoleTest : public ::testing::Test {
protected:
    // The development flag belongs to the process, so its old value is saved for TearDown to put
    // back. It is set before the console is created.
    void SetUp() override {
        _wasDevelopment = engine::IsDevelopmentBuild();
        engine::SetDevelopmentBuild(true);
        console = &engine.CreateObject("DebugConsole").AddComponent<engine::DebugConsole>();
    }
    void TearDown() override { engine::SetDevelopmentBuild(_wasDevelopment); }
    // Looks for the text anywhere in any line logged so far. Nothing is cleared between steps, so
    // a text must be one that an earlier step could not have logged.
    bool Logged(std::string_view text) const {
        return std::any_of(log.Entries().begin(), log.Entries().end(),
                           [text](const auto& e) { return e.line.find(text) != std::string::npos; });
    }

    engine::Engine engine;
    // Owned by its engine object and valid from SetUp on.
    engine::DebugConsole* console = nullptr;
    engine::MemoryLogSink log;
    bool _wasDevelopment = false;
};

TEST_F(QualityConsoleTest, CommandsReadAndSetTheLevelWhileTheServiceLives) {
    engine::QualitySettings quality = Levels(kThreeLevels);
    {
        // The inner block ends the service while the console lives on, so that the checks below
        // see its destructor take the commands away.
        QualityService service(quality, "Low", "Medium", "High", std::nullopt, std::nullopt,
                               {.android = true, .cores = 12345, .memoryMb = 8000, .apiLevel = 30});
        EXPECT_TRUE(console->Execute("setqualitylevel High"));
        EXPECT_EQ(quality.QualityLevelIndex(), 2);
        EXPECT_TRUE(Logged("Did you mean to call this and not SetDeviceQualityLevel. This is for debug only!"));
        // Execute returns true because the command exists and ran; it does not tell whether the
        // level changed, which is why the index is checked separately.
        EXPECT_TRUE(console->Execute("setqualitylevel Ultra"));
        EXPECT_EQ(quality.QualityLevelIndex(), 2) << "an unknown name changes nothing";
        EXPECT_TRUE(console->Execute("getqualitylevel"));
        EXPECT_TRUE(Logged("Quality level: High"));
        EXPECT_TRUE(console->Execute("getdevicequalityinfo"));
        // Numbers are written with thousands separators. The unlikely count of 12345 cores is
        // there to show this for the first value too.
        EXPECT_TRUE(Logged("Core count: 12,345, RAM: 8,000, OS Version: 30"));
    }
    EXPECT_FALSE(console->Commands().Has("getqualitylevel")) << "the console outlives the service";
    EXPECT_FALSE(console->Commands().Has("setqualitylevel"));
    EXPECT_FALSE(console->Commands().Has("getdevicequalityinfo"));
}

// Off Android the information comes from the model text: the letters before the number are the
// type and the number before the comma is the generation, so "iPad7,5" gives iPad and 7.
TEST_F(QualityConsoleTest, DeviceInfoElsewhereNamesTheTypeAndGeneration) {
    engine::QualitySettings quality = Levels(kThreeLevels);
    // Both passes write to the same log, but their lines differ, so the first cannot satisfy the
    // check of the second.
    for (const auto& [model, line] : {std::pair{"iPad7,5", "Device Type: iPad, Device Generation: 7"},
                                      std::pair{"iPhone11,8", "Device Type: iPhone, Device Generation: 11"}}) {
        const QualityService service(quality, "Low", "Medium", "High", std::nullopt, std::nullopt, {.model = model});
        service.GetDeviceQualityInfo();
        EXPECT_TRUE(Logged(line)) << model;
    }
}

TEST(AndroidUtilsTest, TheDesktopStandsForTheApiLevelOfItsBuildSetting) {
    EXPECT_EQ(Vantorel::AndroidUtils::GetSDKLevel(), 29) << "the shipped build.json";
    // An override takes precedence over the value in the shipped file, and the level is read anew
    // at each call.
    util::SetBuildSetting("android.desktopApiLevel", "33");
    EXPECT_EQ(Vantorel::AndroidUtils::GetSDKLevel(), 33);
    // Text that is not a number gives 0, a level below the thresholds used above, so it casts no
    // vote for a tier.
    util::SetBuildSetting("android.desktopApiLevel", "thirty");
    EXPECT_EQ(Vantorel::AndroidUtils::GetSDKLevel(), 0) << "unreadable, as a failed read on a phone";
    // Overrides would otherwise reach later tests. The EXPECT macros do not leave the function, so
    // this line runs even after a failed check.
    util::ClearBuildSettingOverrides();
}

}  // namespace
