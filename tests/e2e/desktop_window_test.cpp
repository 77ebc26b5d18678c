// The window on a real desktop: under a window manager (openbox), with a real notification
// area (trayer) or a StatusNotifierItem host on a private session bus, driven through the X
// server as a person drives it.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <string>

#include "platform/ini.h"
#include "support/desktop_program.h"
#include "support/private_bus.h"
#include "support/qt_app.h"
#include "support/status_notifier_watcher.h"
#include "ui/skin/skin_rects.h"

namespace {

using testing_support::DesktopSession;
using testing_support::Eventually;
using testing_support::StartTimeoutMs;

using ui::FrameHide;
using ui::FrameMinimise;
using ui::TabAdvanced;
using ui::TabMain;

constexpr int SlotK0 = ui::MainSlotFirst;  // the profile's only left click: the warning first
constexpr int SlotK2 = ui::MainSlotFirst + 2;
constexpr int SlotK4 = ui::MainSlotFirst + 4;
constexpr int MediaRow = 8;  // button-popup row of the media keys' group

// Each test runs at display scale 1 and 2: every place below is in the X server's pixels.
class DesktopWindow : public testing_support::DesktopProgramTest,
                      public testing::WithParamInterface<int> {
protected:
    void SetUp() override { scale_ = GetParam(); }
    // Drags the window by an empty spot of the page, the button held all the way.

    void DragBy(QPoint delta) {
        const QPoint from = EmptySpot();
        Xdotool({QStringLiteral("mousemove"),
                 QStringLiteral("--window"),
                 QString::number(window_),
                 QString::number(from.x()),
                 QString::number(from.y()),
                 QStringLiteral("sleep"),
                 QStringLiteral("0.1"),
                 QStringLiteral("mousedown"),
                 QStringLiteral("1"),
                 QStringLiteral("sleep"),
                 QStringLiteral("0.2"),
                 QStringLiteral("mousemove_relative"),
                 QStringLiteral("--"),  // a way up or left starts with a minus
                 QString::number(delta.x() / 2),
                 QString::number(delta.y() / 2),
                 QStringLiteral("sleep"),
                 QStringLiteral("0.2"),
                 QStringLiteral("mousemove_relative"),
                 QStringLiteral("--"),
                 QString::number(delta.x() - delta.x() / 2),
                 QString::number(delta.y() - delta.y() / 2),
                 QStringLiteral("sleep"),
                 QStringLiteral("0.2"),
                 QStringLiteral("mouseup"),
                 QStringLiteral("1")});
    }
    // The middle of the page, where a minimised window's paint draws the program's icon.
    QImage Middle() {
        const QImage shot = probe_->Capture(window_);
        return shot.copy(shot.width() / 2 - 24, shot.height() / 2 - 24, 48, 48);
    }
    // Opens the button popup of slot K2 with a click (or of the slot given, clicked at x on its
    // width in tenths) and checks that it opens at the slot's lower left corner, to the device
    // pixel, on the window where the X server has it. The popup, 0 when none shows.
    std::uint64_t OpenButtonPopup(const std::string& when, int slotIndex = SlotK2, int tenths = 5) {
        const QRect slot = testing_support::MainSkinRect(folder_, slotIndex);
        ClickAt(Device({slot.x() + slot.width() * tenths / 10, slot.center().y()}));
        std::uint64_t popup = 0;
        const bool shown = Eventually([&] {
            const auto found = probe_->WindowsTitled(QStringLiteral("MainMenuDlg"));
            popup = found.size() == 1 && probe_->IsShown(found.front()) ? found.front() : 0;
            return popup != 0;
        });
        EXPECT_TRUE(shown) << when << ": no button popup";
        const QPoint expected = SlotCorner(slotIndex);
        const QPoint place = probe_->Position(popup);
        EXPECT_EQ(place, expected)
            << when << ": the button popup is at " << place.x() << "," << place.y()
            << ", not at the slot's lower left corner " << expected.x() << "," << expected.y();
        return popup;
    }
    // The screen place of a slot's lower left corner, in device pixels.
    QPoint SlotCorner(int slotIndex) {
        const QRect slot = testing_support::MainSkinRect(folder_, slotIndex);
        return WindowPlace() + Device(slot.bottomLeft() + QPoint(0, 1));
    }
    // Hovers the media row of the button popup; the group popup that opens beside it, 0 when
    // none shows where it belongs: three rows above the button popup's top, right of it.
    std::uint64_t HoverMediaRow(std::uint64_t popup) {
        const QImage rows(folder_.Path(QStringLiteral("skins/menu_mask.jpg")));
        const int rowHeight = rows.height() / 11;
        const QPoint mediaRow =
            Device({rows.width() / 2, (MediaRow - 1) * rowHeight + rowHeight / 2});
        Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(popup),
                 QString::number(mediaRow.x()), QString::number(mediaRow.y()),
                 QStringLiteral("sleep"), QStringLiteral("0.2")});
        const QPoint groupPlace = probe_->Position(popup) + Device({rows.width(), -3 * rowHeight});
        return ProgramWindowAt(groupPlace);
    }
    // The program's own window shown with its top left corner at place (not the frame the
    // window manager put around it), 0 when none shows there in time.
    std::uint64_t ProgramWindowAt(QPoint place) {
        std::uint64_t found = 0;
        Eventually([&] {
            const auto program = probe_->WindowsOfProgram(QStringLiteral("zelbo-mouse"));
            for (std::uint64_t w : probe_->ShownWindowsAt(place)) {
                if (std::find(program.begin(), program.end(), w) != program.end()) {
                    found = w;
                }
            }
            return found != 0;
        });
        return found;
    }
    // Shown windows of the program other than the main window and its icon: its popups.
    int ShownPopups(std::uint64_t icon) {
        int shown = 0;
        for (std::uint64_t w : probe_->WindowsOfProgram(QStringLiteral("zelbo-mouse"))) {
            shown += w != window_ && w != icon && probe_->IsShown(w) ? 1 : 0;
        }
        return shown;
    }
    // A press on the last device column of a rectangle (window coordinates, skin pixels).
    void ClickLastDeviceColumn(const QRect& r) {
        ClickAt({Device({r.x() + r.width(), 0}).x() - 1, Device(r.center()).y()});
    }
    QString Ini(const char* section, const char* key) {
        return platform::GetPrivateProfileString(QString::fromLatin1(section),
                                                 QString::fromLatin1(key), QString(), 20,
                                                 folder_.ConfigIni());
    }
    // Moves the pointer off the window (over the desktop's empty corner).
    void PointerAway() {
        Xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("1000"),
                 QStringLiteral("sleep"), QStringLiteral("0.1")});
    }
};

TEST_P(DesktopWindow, AQuickClickOnTheEmptyPageLeavesTheWindowWhereItIsAndAHeldDragMovesIt) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(DesktopSession::Tray::None));
    const QPoint start = WindowPlace();
    const QPoint spot = EmptySpot();
    // Press and release with no gap, as a busy moment or a mouse's fast-click function sends
    // them; then the pointer wanders with no button held.
    Xdotool({QStringLiteral("mousemove"),
             QStringLiteral("--window"),
             QString::number(window_),
             QString::number(spot.x()),
             QString::number(spot.y()),
             QStringLiteral("sleep"),
             QStringLiteral("0.1"),
             QStringLiteral("mousedown"),
             QStringLiteral("1"),
             QStringLiteral("mouseup"),
             QStringLiteral("1"),
             QStringLiteral("sleep"),
             QStringLiteral("0.3"),
             QStringLiteral("mousemove_relative"),
             QStringLiteral("120"),
             QStringLiteral("90"),
             QStringLiteral("sleep"),
             QStringLiteral("0.2"),
             QStringLiteral("mousemove_relative"),
             QStringLiteral("60"),
             QStringLiteral("40")});
    EXPECT_FALSE(Eventually([&] { return WindowPlace() != start; }, 1000))
        << "the window follows the pointer with no button held";

    DragBy({100, 80});
    EXPECT_TRUE(Eventually([&] { return WindowPlace() == start + QPoint(100, 80); }))
        << "a held drag moves the window by the pointer's way: now at " << WindowPlace().x() << ","
        << WindowPlace().y() << ", from " << start.x() << "," << start.y();
    OpenButtonPopup("right after a drag");
}

TEST_P(DesktopWindow,
       AShowBringsAHiddenOrMinimisedWindowBackWhereItWasAndLeavesAShownOneWhereItIs) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(DesktopSession::Tray::XEmbed));
    // Away from where the window manager first put it, by a drag as the user does it.
    QPoint placed = WindowPlace() + QPoint(90, 70);
    DragBy({90, 70});
    ASSERT_TRUE(Eventually([&] { return WindowPlace() == placed; }));
    PointerAway();
    const QImage middle = Middle();
    ASSERT_FALSE(middle.isNull());

    for (int round = 1; round <= 6; ++round) {
        // Hidden by the frame button in odd rounds, minimised in even ones.
        Click(round % 2 == 1 ? FrameHide : FrameMinimise);
        ASSERT_TRUE(WaitShown(false)) << "round " << round;
        DoubleClickTrayIcon();
        ASSERT_TRUE(WaitShown(true)) << "round " << round << ": the double click did not show it";
        OpenButtonPopup("round " + std::to_string(round) + ", just shown");
        Click(TabMain);  // a press on the page closes the popup
        EXPECT_TRUE(Eventually([&] { return Near(WindowPlace(), placed); }, 2000))
            << "round " << round << ": back at " << WindowPlace().x() << "," << WindowPlace().y()
            << ", hidden at " << placed.x() << "," << placed.y();
        PointerAway();
        EXPECT_TRUE(Eventually([&] { return Middle() == middle; }, 2000))
            << "round " << round << ": the middle of the page is not the page";
        if (round % 2 == 1) {
            // Dragged once shown and shown again, by the icon or (round 3) by a second copy of
            // the program, it stays where it was dragged.
            const QPoint delta = round % 4 == 1 ? QPoint(120, 90) : QPoint(-120, -90);
            placed = WindowPlace() + delta;
            DragBy(delta);
            ASSERT_TRUE(Eventually([&] { return WindowPlace() == placed; })) << "round " << round;
            OpenButtonPopup("round " + std::to_string(round) + ", right after a drag");
            Click(TabMain);
            if (round != 3) {
                DoubleClickTrayIcon();
            } else {
                testing_support::ProgramRun second(folder_, false);
                second.SetEnvironment(QStringLiteral("DISPLAY"), desktop_->Display());
                ASSERT_TRUE(second.Start());
                ASSERT_TRUE(second.WaitForEnd(StartTimeoutMs())) << "the second copy must end";
            }
            EXPECT_FALSE(Eventually([&] { return WindowPlace() != placed; }, 1000))
                << "round " << round << ": the shown window moved when shown again";
        }
    }

    // Minimised by the skin, then restored, moved and minimised again by the window manager:
    // the icon shows it where it was moved to, not where the skin minimised it.
    Click(FrameMinimise);
    ASSERT_TRUE(WaitShown(false));
    Xdotool({QStringLiteral("windowactivate"), QString::number(window_)});
    ASSERT_TRUE(WaitShown(true)) << "the window manager did not restore the window";
    placed = WindowPlace() + QPoint(160, 120);
    DragBy({160, 120});
    ASSERT_TRUE(Eventually([&] { return WindowPlace() == placed; }));
    Xdotool({QStringLiteral("windowminimize"), QString::number(window_)});
    ASSERT_TRUE(WaitShown(false)) << "the window manager did not minimise the window";
    DoubleClickTrayIcon();
    ASSERT_TRUE(WaitShown(true));
    EXPECT_FALSE(Eventually([&] { return !Near(WindowPlace(), placed); }, 1000))
        << "shown at " << WindowPlace().x() << "," << WindowPlace().y() << ", minimised at "
        << placed.x() << "," << placed.y();
}

TEST_P(DesktopWindow, ARightClickOpensItsMenuAtThePointerOnThePageAndOnTheMacroList) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(DesktopSession::Tray::None));
    // Right-clicks at p (window coordinates) and says whether a menu of the program shows at the
    // pointer; the menu is closed again.
    const auto menuAtPointer = [&](QPoint p) {
        Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window_),
                 QString::number(p.x()), QString::number(p.y()), QStringLiteral("sleep"),
                 QStringLiteral("0.1"), QStringLiteral("click"), QStringLiteral("3")});
        const QPoint pointer = WindowPlace() + p;
        const auto shown = [&] {
            for (std::uint64_t w : probe_->WindowsOfProgram(QStringLiteral("zelbo-mouse"))) {
                if (w != window_ && probe_->IsShown(w) && Near(probe_->Position(w), pointer)) {
                    return true;
                }
            }
            return false;
        };
        const bool opened = Eventually(shown);
        Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        EXPECT_TRUE(Eventually([&] { return !shown(); })) << "the menu did not close";
        return opened;
    };
    EXPECT_TRUE(menuAtPointer(EmptySpot())) << "no system menu at the pointer";

    Click(TabAdvanced);
    const QStringList list =
        platform::GetPrivateProfileString(
            QStringLiteral("MACRODISPLAY"), QStringLiteral("1"), QString(), 256,
            folder_.Path(QStringLiteral("skins/INI_EN/skin_advance_en.ini")))
            .split(QLatin1Char(','));
    ASSERT_GE(list.size(), 5);
    // On the list's first line, a shipped macro.
    EXPECT_TRUE(menuAtPointer(Device({list[1].toInt() + 20, list[2].toInt() + 6})))
        << "no macro list menu at the pointer";
}

TEST_P(DesktopWindow, TheButtonAndGroupPopupsStayAboveTheMainWindowWhenItIsRaised) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(DesktopSession::Tray::None));
    const std::uint64_t popup = OpenButtonPopup("just started");
    ASSERT_NE(popup, 0u);
    const std::uint64_t group = HoverMediaRow(popup);
    ASSERT_NE(group, 0u) << "no group popup beside the media row";

    // Raised as a second copy of the program or the window manager raises it.
    Xdotool({QStringLiteral("windowraise"), QString::number(window_), QStringLiteral("sleep"),
             QStringLiteral("0.3")});
    EXPECT_TRUE(probe_->IsShown(popup));
    EXPECT_TRUE(probe_->IsShown(group));
    EXPECT_TRUE(probe_->IsAbove(popup, window_)) << "the button popup went under the main window";
    // What keeps them there with any window manager: each is a managed window, transient for
    // its opener.
    EXPECT_FALSE(probe_->BypassesWindowManager(popup));
    EXPECT_FALSE(probe_->BypassesWindowManager(group));
    EXPECT_EQ(probe_->TransientFor(popup), window_);
    EXPECT_EQ(probe_->TransientFor(group), popup);
    EXPECT_TRUE(probe_->IsAbove(group, popup)) << "the group popup went under the button popup";
}

TEST_P(DesktopWindow, ClosingTheWindowClosesItsPopupsAndItComesBackFromTheTrayWithoutThem) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(DesktopSession::Tray::XEmbed));
    std::uint64_t icon = 0;
    ASSERT_TRUE(Eventually([&] { return (icon = TrayIconWindow()) != 0; }));
    // The button popup of K4 (pressed on its right half) with the media group beside it.
    const std::uint64_t popup = OpenButtonPopup("K4", SlotK4, 8);
    ASSERT_NE(popup, 0u);
    ASSERT_NE(HoverMediaRow(popup), 0u) << "no group popup beside the media row";
    ASSERT_EQ(ShownPopups(icon), 2);
    probe_->RequestClose(window_);  // as Alt+F4 or the window manager's close
    ASSERT_TRUE(WaitShown(false)) << "closing hides the window";
    EXPECT_TRUE(Eventually([&] { return ShownPopups(icon) == 0; }))
        << ShownPopups(icon) << " popups left on the desktop";
    DoubleClickTrayIcon();
    ASSERT_TRUE(WaitShown(true));
    EXPECT_FALSE(Eventually([&] { return ShownPopups(icon) != 0; }, 1000))
        << "the window came back with its popups";

    // The warning before K0's popup (the profile's only left click) goes the same way, and no
    // popup follows it.
    Click(SlotK0);
    ASSERT_TRUE(Eventually([&] { return ShownPopups(icon) == 1; })) << "no warning";
    probe_->RequestClose(window_);
    EXPECT_TRUE(WaitShown(false)) << "closing hides the window while the warning is open";
    EXPECT_TRUE(Eventually([&] { return ShownPopups(icon) == 0; })) << "the warning stays";
    DoubleClickTrayIcon();
    ASSERT_TRUE(WaitShown(true));
    EXPECT_FALSE(Eventually([&] { return ShownPopups(icon) != 0; }, 1000))
        << "the window came back with the warning or a popup";
}

TEST_P(DesktopWindow, APressTakesThePixelItHitsAndPopupsOpenOnTheDevicePixelOfTheirSlot) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(DesktopSession::Tray::None));
    // The last device column of DPI level 1's first slider cell is that cell's; so is the
    // rightmost drawn column of the fire-time bar.
    ClickLastDeviceColumn(
        testing_support::MainSkinRect(folder_, ui::MainDpiCellFirst + ui::DpiCellsPerLevel));
    Click(TabAdvanced);
    const QRect bar = testing_support::AdvancedSkinRect(folder_, ui::AdvFireTrack);
    ClickLastDeviceColumn(bar);
    Click(ui::FrameApply);
    // The time of the bar's rightmost skin pixel.
    const QString rightmost = QString::number((bar.width() - 1) * ui::MaxFireTime / bar.width());
    EXPECT_TRUE(Eventually([&] { return Ini("Config1", "FIRE_TIME") == rightmost; }))
        << "the fire time is " << Ini("Config1", "FIRE_TIME").toStdString();
    EXPECT_EQ(Ini("Config1", "DPI_SET1"), QStringLiteral("0"));
    Click(TabMain);

    // On a window at an odd device place the popups and the warning open on the device pixel of
    // the slot's corner.
    const QPoint start = WindowPlace();
    const QPoint delta(start.x() % 2 == 0 ? 101 : 100, start.y() % 2 == 0 ? 61 : 60);
    DragBy(delta);
    ASSERT_TRUE(Eventually([&] { return WindowPlace() == start + delta; }));
    const std::uint64_t popup = OpenButtonPopup("on an odd place");
    ASSERT_NE(popup, 0u);
    EXPECT_NE(HoverMediaRow(popup), 0u) << "no group popup on the device pixel beside its row";
    Click(TabMain);
    Click(SlotK0);
    EXPECT_NE(ProgramWindowAt(SlotCorner(SlotK0)), 0u) << "no warning at K0's corner";
}

TEST_P(DesktopWindow, AnActivationOnAStatusNotifierHostShowsTheHiddenWindow) {
    qputenv("QT_QPA_PLATFORM", "offscreen");  // the test's own event loop needs no display
    testing_support::TestApplication();
    testing_support::PrivateSystemBus bus;
    if (!bus.ok()) {
        GTEST_SKIP() << "needs dbus-daemon (scripts/install-deps.sh installs it)";
    }
    testing_support::StatusNotifierWatcher watcher;
    QDBusConnection connection = bus.Connection();
    ASSERT_TRUE(watcher.Serve(connection));
    ASSERT_NO_FATAL_FAILURE(StartProgram(DesktopSession::Tray::None, bus.Address()));
    ASSERT_TRUE(testing_support::ProcessEventsUntil(
        [&] { return !watcher.RegisteredStatusNotifierItems().isEmpty(); }, StartTimeoutMs()))
        << "the item did not register with the watcher";

    probe_->RequestClose(window_);
    ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return !probe_->IsShown(window_); },
                                                    StartTimeoutMs()))
        << "closing hides the window";
    // A left click on the icon, as the host reports it.
    QDBusMessage activate = QDBusMessage::createMethodCall(
        watcher.RegisteredStatusNotifierItems().first(), QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate << 10 << 10;
    ASSERT_TRUE(connection.send(activate));
    EXPECT_TRUE(testing_support::ProcessEventsUntil([&] { return probe_->IsShown(window_); },
                                                    StartTimeoutMs()))
        << "the activation did not show the window";
}

INSTANTIATE_TEST_SUITE_P(, DesktopWindow, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Scale" + std::to_string(info.param);
                         });

}  // namespace
