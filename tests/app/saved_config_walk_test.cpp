// A long random walk of what the user does in the window and at the mouse, on the window started
// in the test's process with its own device threads: after every save, config.ini passes the
// start-up check as it stands (and an exported profile file the import's), so no sequence of
// the program's own actions ever makes it refuse its own file.
#include "app/main_dialog.h"
#include "app/main_dialog_fixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "device/device_threads.h"
#include "macro/macro_commands.h"
#include "macro/macro_record.h"
#include "profile/config_check.h"
#include "profile/profile_settings.h"
#include "profile/save_failures.h"
#include "support/qstring_print.h"
#include "ui/controls/editable_list_box.h"
#include "ui/controls/list_box.h"
#include "ui/controls/macro_controls.h"
#include "ui/controls/macro_controls_view.h"
#include "ui/pages/click_dispatch.h"
#include "ui/popups/function_popups.h"
#include "ui/shell/window_state.h"
#include "ui/skin/skin_rects.h"

namespace {

using testing_support::ProcessEventsUntil;

// Enough to meet the fault the walk has found (within its first 400 steps, from this seed); the
// sanitizer builds walk less so that they stay within seconds.
#if defined(__SANITIZE_THREAD__)
constexpr int Steps = 600;
#elif defined(__SANITIZE_ADDRESS__)
constexpr int Steps = 1000;
#else
constexpr int Steps = 2000;
#endif
constexpr int StepsPerRun = 500;  // then the program starts again on what it saved

// A press no button slot answers (device button 0): taken by MacroSendThd like any other.
constexpr std::uint32_t IdlePress = PendingFlag | (EvtButtonBase << 8);

class SavedConfigWalk : public testing_support::StartupInProcess {
protected:
    void SetUp() override {
        StartupInProcess::SetUp();
        platform::SetHidBackend(&program_.mouse);
        g_page = PageMain;
        SetSavedHookForTests([this](const QString& path) { CheckSaved(path); });
    }
    void TearDown() override {
        SetSavedHookForTests({});
        dlg_.reset();
        StartupInProcess::TearDown();
    }

    void CheckSaved(const QString& path) {
        ++saves_;
        const bool config = path == folder_.ConfigIni();
        if (!config && !exports_.contains(path)) {
            return;
        }
        // Most saves write a file the walk has seen pass before.
        const QByteArray bytes = testing_support::ProgramFolder::ReadFile(path);
        if (passed_.contains({config, bytes})) {
            return;
        }
        const std::optional<ConfigFault> fault =
            config ? CheckConfigIni(path) : CheckProfileFile(path);
        if (!fault) {
            passed_.insert({config, bytes});
        } else if (faults_.isEmpty()) {
            faults_.append(QStringLiteral("step %1, ").arg(steps_) + step_ + QStringLiteral(": ") +
                           path + QStringLiteral(": ") + fault->Describe());
        }
    }

    void Start() {
        dlg_.reset();
        g_page = PageMain;
        dlg_ = std::make_unique<CKVE_ZelboDlg>();
        ASSERT_TRUE(dlg_->OnInitDialog());
        ASSERT_FALSE(dlg_->IsEnding());
    }

    void Click(const ui::ButtonPos& r) {
        const QPoint p(r.x + r.w / 2, r.y + r.h / 2);
        dlg_->OnMouseMove(0, p);
        dlg_->OnLButtonDown(0, p);
        dlg_->OnLButtonUp(0, p);
    }
    void ClickMain(int i) { Click(dlg_->layouts().m_posMain[static_cast<std::size_t>(i)]); }
    void ClickAdv(int i) { Click(dlg_->layouts().m_posAdv[static_cast<std::size_t>(i)]); }
    void OnPage(std::uint8_t page) {
        if (g_page != page) {
            ClickMain(page == PageMain ? ui::TabMain : ui::TabAdvanced);
        }
    }

    // Waits until the device threads have handed over everything the mouse reported so far and
    // the window has run it: KeyMonitorThd reads reports in order, so once it has read an input
    // report of another id (which it ignores) it is done with those before; MacroSendThd takes a
    // waiting press only when none waits, and hands over what a press asks for in the same pass,
    // so once it has taken an idle press it has handed over the one before.
    void SettleMouse() {
        program_.mouse.ClearTrace();
        program_.mouse.InjectInput({0x05, 0x00});
        ASSERT_TRUE(ProcessEventsUntil([&] {
            for (const platform::SimulatedReport& report : program_.mouse.Trace()) {
                if (report.direction == platform::SimulatedReport::Direction::Input &&
                    report.bytes[0] == 0x05) {
                    return true;
                }
            }
            return false;
        }));
        std::uint32_t none = 0;
        while (!g_btnEventPending.compare_exchange_weak(none, IdlePress)) {
            none = 0;
            std::this_thread::yield();
        }
        ASSERT_TRUE(ProcessEventsUntil([] { return g_btnEventPending.load() == 0; }));
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // The user's actions, and how often each comes: the DPI levels and the profiles most, as a
    // level the mouse reaches and the window's unsaved enable marks meet there.
    enum Action {
        ChooseLevel,
        SwitchLevel,
        WindowProfile,
        Apply,
        Function,
        MouseDpi,
        MouseProfile,
        NewMacro,
        DeleteMacro,
        Factory,
        Export,
        Import,
        Language,
        ActionCount
    };
    static constexpr double Weights[ActionCount] = {2, 6, 4, 1, 2, 6, 2, 1, 1, 1, 1, 1, 1};

    // One action of the user, named for the report of a fault.
    void Act() {
        std::discrete_distribution<int> actions(std::begin(Weights), std::end(Weights));
        const int level = Pick(DpiLevelCount);
        switch (actions(random_)) {
            case ChooseLevel:
                step_ = QStringLiteral("DPI level %1 chosen in the window").arg(level);
                OnPage(PageMain);
                ClickMain(60 + level);
                return;
            case SwitchLevel:
                step_ = QStringLiteral("DPI level %1 switched on or off").arg(level);
                OnPage(PageMain);
                ClickMain(47 + level);
                return;
            case WindowProfile: {
                const int p = Pick(ProfileCount);
                step_ = QStringLiteral("profile %1 chosen in the window").arg(p + 1);
                ClickMain(ui::FrameProfile1 + p);
                return;
            }
            case Apply:
                step_ = QStringLiteral("Apply");
                ClickMain(ui::FrameApply);
                return;
            case Function: {
                // What the function popups offer: a function, a DPI or profile function, a
                // media key, a built-in or one of the user's macros, a key.
                const int kinds[] = {Pick(12),
                                     12 + Pick(13),
                                     25 + Pick(11),
                                     40 + Pick(10),
                                     g_macroCount > 0 ? 50 + Pick(g_macroCount) : 1,
                                     70 + Pick(79)};
                const int code = kinds[Pick(6)];
                const int slot = Pick(ButtonSlotCount);
                step_ = QStringLiteral("function %1 on slot %2").arg(code).arg(slot);
                g_clickedSlot = 22 + slot;
                ui::ApplyButtonChoice(code);
                return;
            }
            case MouseDpi: {
                const int button = program_.mouse.DpiButton();
                step_ = QStringLiteral("DPI button %1 at the mouse").arg(button);
                program_.mouse.PressButton(button);
                program_.mouse.ReleaseButton(button);
                SettleMouse();
                return;
            }
            case MouseProfile: {
                const int p = Pick(ProfileCount);
                step_ = QStringLiteral("profile %1 chosen at the mouse").arg(p + 1);
                program_.mouse.SwitchProfileAndReport(p);
                SettleMouse();
                return;
            }
            case NewMacro:
                step_ = QStringLiteral("new macro");
                OnPage(PageAdvanced);
                dlg_->macroControls()->editMacroName()->setText(
                    QStringLiteral("M%1").arg(Pick(20)));
                ClickAdv(AdvNewMacro);
                return;
            case DeleteMacro: {
                step_ = QStringLiteral("macro deleted");
                OnPage(PageAdvanced);
                ui::MacroControlsView view(dlg_->macroControls(), dlg_.get());
                if (view.NameListCount() > 0) {
                    view.SelectName(Pick(view.NameListCount()));
                    ClickAdv(AdvDeleteMacro);
                }
                return;
            }
            case Factory:
                step_ = QStringLiteral("Factory");
                ClickMain(ui::FrameFactory);
                return;
            case Export:
                step_ = QStringLiteral("export");
                exports_.append(folder_.Path(QStringLiteral("export%1.ini").arg(Pick(3))));
                program_.dialogs.QueueFileName(exports_.back());
                ClickMain(ui::FrameExport);
                return;
            case Import:
                step_ = QStringLiteral("import");
                if (!exports_.isEmpty()) {
                    program_.dialogs.QueueFileName(exports_[Pick(exports_.size())]);
                    ClickMain(ui::FrameImport);
                }
                return;
            default:
                step_ = QStringLiteral("language");
                ClickMain(Pick(2) == 0 ? ui::FrameChinese : ui::FrameEnglish);
                return;
        }
    }

    std::unique_ptr<CKVE_ZelboDlg> dlg_;
    std::mt19937 random_{38};
    QString step_ = QStringLiteral("start-up");
    QStringList exports_;
    QStringList faults_;
    std::set<std::pair<bool, QByteArray>> passed_;
    int saves_ = 0;
    int steps_ = 0;
};

TEST_F(SavedConfigWalk, EverySavedConfigIniPassesTheStartUpCheckAsItStands) {
    for (int run = 0; run * StepsPerRun < Steps && faults_.isEmpty(); ++run) {
        Start();
        EXPECT_TRUE(program_.messages.Messages().isEmpty())
            << program_.messages.Messages().join(u'|').toStdString();
        for (int i = 0; i < StepsPerRun && faults_.isEmpty(); ++i) {
            ++steps_;
            Act();
        }
    }
    EXPECT_TRUE(faults_.isEmpty()) << faults_.join(u'|').toStdString();
    EXPECT_GT(saves_, Steps / 10);
    EXPECT_TRUE(program_.messages.Messages().isEmpty())
        << program_.messages.Messages().join(u'|').toStdString();
}

}  // namespace
