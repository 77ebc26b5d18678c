/*
 * Holds the profile settings as globals with their starting values, and derives values from them:
 * a display colour from a level's inverted 4-bit channels, the cycle-colour mask from the colour
 * page's atomic flags, and the next enabled DPI level that a load or a repair moves to.
 */
#include "profile/profile_settings.h"

std::array<std::array<std::int32_t, KeyFuncColumns>, ProfileCount> KeyFunc{};

std::int32_t g_curConfig = 0;
std::atomic<std::int32_t> g_curConfigIdx{0};

std::uint8_t g_langSel = 0;

std::uint32_t g_modeStatus = 0;
std::uint32_t g_dpiLevel = 0;
std::uint32_t g_wheelStatus = 0;
std::array<std::uint8_t, DpiLevelCount> g_dpiSet{};
std::array<bool, DpiLevelCount> g_dpiSetEn{};
std::array<std::array<std::uint32_t, 3>, DpiLevelCount> g_dpiColor{};
std::array<COLORREF, DpiLevelCount> g_dpiColorRef{};
std::uint8_t g_cyc7ColEn = 0;
std::array<std::atomic<std::uint32_t>, CycleColorCount> g_cycColorOn{};
std::atomic<std::uint8_t> g_ledType{0};
std::atomic<std::uint8_t> g_ledCycTime{0};
std::uint8_t g_dpiSpeed = 0;
std::uint8_t g_wheelSpeed = 0;
std::uint8_t g_usbSpeed = 0;
std::uint32_t g_fireTime = 50;

QString g_strCfgSection;

namespace {

std::uint32_t Channel(std::uint32_t level) {
    // Only the low four bits of level count: 3 gives 255 - 48 = 207, 0 gives 255, and 16 wraps to
    // 255 as 0 does.
    return (255u - ((level << 4) & 0xFFu)) & 0xFFu;
}

}  // namespace

COLORREF DpiDisplayColor(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return Channel(r) | (Channel(g) << 8) | (Channel(b) << 16);
}

std::uint8_t CycleColorMask() {
    std::uint8_t mask = 0;
    for (int b = 0; b < CycleColorCount; ++b) {
        if (g_cycColorOn[static_cast<std::size_t>(b)].load() != 0) {
            mask = static_cast<std::uint8_t>(mask | (1u << b));
        }
    }
    return mask;
}

int NextEnabledDpiLevel(int level, const std::array<bool, DpiLevelCount>& enabled) {
    // Steps 1..6 visit every level once, the given one last: from level 5, step 1 gives level 0.
    for (int step = 1; step <= DpiLevelCount; ++step) {
        const int next = (level + step) % DpiLevelCount;
        if (enabled[static_cast<std::size_t>(next)]) {
            return next;
        }
    }
    return -1;
}
