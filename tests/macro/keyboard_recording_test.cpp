#include "macro/keyboard_recording.h"

#include <gtest/gtest.h>

#include <vector>

#include "macro/macro_fixture.h"
#include "platform/clock.h"

namespace {

TEST(ElapsedMilliseconds, MeasuresAcrossMidnightUtcAndCapsAt65535) {
    platform::VirtualClock clock;
    clock.SetUtcMilliseconds(1'796'774'399'900);  // Tuesday 2026-12-08 23:59:59.900 UTC
    platform::Clock* previous = platform::SetClock(&clock);
    g_lastMs = 0;
    EXPECT_EQ(ElapsedMilliseconds(), 65535) << "from midnight: capped";
    EXPECT_EQ(g_lastMs, 86'399'900u);
    EXPECT_EQ(g_lastTime.year, 2026);
    EXPECT_EQ(g_lastTime.month, 12);
    EXPECT_EQ(g_lastTime.day, 8);
    EXPECT_EQ(g_lastTime.dayOfWeek, 2);

    clock.Advance(250'000);  // 00:00:00.150 of the next day
    EXPECT_EQ(ElapsedMilliseconds(), 250);
    EXPECT_EQ(g_lastMs, 150u);
    EXPECT_EQ(g_lastTime.day, 9);
    EXPECT_EQ(ElapsedMilliseconds(), 0);
    clock.Advance(65'535'000);
    EXPECT_EQ(ElapsedMilliseconds(), 65535);
    clock.Advance(65'536'000);
    EXPECT_EQ(ElapsedMilliseconds(), 65535);
    platform::SetClock(previous);
}

// A key still held when a recording stops is released after it: the next recording starts
// fresh and takes that key's next press as a press, not as the held key repeating.
TEST(KeyboardRecording, ARecordingAfterOneStoppedWithAKeyDownRecordsThatKeysFirstPress) {
    ResetMacroTables();
    platform::VirtualClock clock;
    platform::Clock* previous = platform::SetClock(&clock);
    const auto key = [](std::uint32_t message, char c) {
        RecordKeyMessage(message, static_cast<std::uint32_t>(c), nullptr);
    };
    StartRecording(0, QStringLiteral("first"));
    key(WM_KEYDOWN, 'C');
    key(WM_KEYUP, 'C');
    key(WM_KEYDOWN, 'A');
    StopRecording();  // A is let go after the stop

    StartRecording(1, QStringLiteral("second"));
    for (char c : {'A', 'B'}) {
        key(WM_KEYDOWN, c);
        key(WM_KEYUP, c);
    }
    StopRecording();
    const MacroRecord& r = g_macros[1];
    EXPECT_EQ(std::vector<int>(r.stepCode.begin(), r.stepCode.begin() + r.stepCount),
              (std::vector<int>{4, 4, 5, 5}));
    EXPECT_EQ(std::vector<int>(r.stepType.begin(), r.stepType.begin() + r.stepCount),
              (std::vector<int>{1, 2, 1, 2}));
    platform::SetClock(previous);
}

}  // namespace
