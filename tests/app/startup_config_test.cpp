// config.ini at start-up, the window started in the test's process on a copy of the program
// folder: a file the program cannot use never reaches the mouse, the user is told once, and
// nothing of theirs is lost.
#include "app/main_dialog.h"
#include "app/main_dialog_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "device/discovery.h"
#include "platform/file_replace.h"
#include "platform/hid.h"
#include "platform/ini.h"
#include "platform/simulated_mouse.h"
#include "profile/config_check.h"
#include "profile/profile_settings.h"
#include "support/full_disk.h"
#include "support/killed_writer.h"
#include "support/program_run.h"
#include "support/qstring_print.h"
#include "ui/shell/window_state.h"

namespace {

using testing_support::ProgramFolder;

// Profile 1's button bytes 0x008..0x00E as the start-up's Apply left them in a fresh mouse.
std::vector<std::uint8_t> StartAndReadButtons() {
    platform::SimulatedMouse mouse(BuiltInMouseAttributes());
    platform::SetHidBackend(&mouse);
    {
        CKVE_ZelboDlg dlg;
        EXPECT_TRUE(dlg.OnInitDialog());
    }
    platform::SetHidBackend(nullptr);
    return mouse.Memory(0x008, 7);
}

class StartupConfigIni : public testing_support::StartupInProcess {};

// A click on main-page rectangle i, as the window's pointer handlers get it.
void ClickMain(CKVE_ZelboDlg& dlg, int i) {
    const ui::ButtonPos r = dlg.layouts().m_posMain[static_cast<std::size_t>(i)];
    const QPoint p(r.x + r.w / 2, r.y + r.h / 2);
    dlg.OnMouseMove(0, p);
    dlg.OnLButtonDown(0, p);
    dlg.OnLButtonUp(0, p);
}

TEST_F(StartupConfigIni, AFileItCannotUseNeverReachesTheMouseAndNothingOfTheUsersIsLost) {
    const QString config = folder_.ConfigIni();
    const QString folder = QFileInfo(config).absolutePath();
    const QByteArray shipped =
        ProgramFolder::ReadFile(QStringLiteral(ZELBO_SHIPPED_DIR "/skins/INI_CFG/config.ini"));
    QByteArray utf16be("\xFE\xFF", 2);  // no section can be read, so no language either
    for (char c : shipped) {
        utf16be.append('\0');
        utf16be.append(c);
    }
    QByteArray chinese = QByteArray(shipped).replace("LANG_SEL=1", "LANG_SEL=0");
    const QByteArray edited =
        QByteArray(chinese).replace("[Config3]\r\nK0=1", "[Config3]\r\nK0=500");
    const QString leftAlone = QStringLiteral(
        "config.ini cannot be read, the default settings are used and changes cannot be saved!");
    const QString replaced =
        QStringLiteral("config.ini is missing or empty, the default settings are restored!");
    struct Case {
        const char* what;
        std::function<bool()> make;
        QString message;            // a set-aside copy's name follows it
        QByteArray afterward = {};  // config.ini; empty: left as it was
        QByteArray aside = {};      // the set-aside copy
    };
    const std::vector<Case> cases = {
        {"FIFO", [&] { return ::mkfifo(QFile::encodeName(config).constData(), 0600) == 0; },
         leftAlone},
        {"folder", [&] { return QDir().mkdir(config); }, leftAlone},
        {"empty", [&] { return ProgramFolder::WriteFile(config, {}); }, replaced, shipped},
        {"missing", [] { return true; }, replaced, shipped},
        {"UTF-16 BE", [&] { return ProgramFolder::WriteFile(config, utf16be); },
         QStringLiteral("config.ini cannot be used (Init), the default settings are restored! "
                        "Your file was kept as "),
         shipped, utf16be},
        // Only the profile shown first is out of range: told, and profile 1 is shown.
        {"CurConfig 5",
         [&] {
             return ProgramFolder::WriteFile(
                 config, QByteArray(shipped).replace("CurConfig=1", "CurConfig=5"));
         },
         QStringLiteral("CurConfig error!"), shipped},
        {"out of range, in Chinese", [&] { return ProgramFolder::WriteFile(config, edited); },
         QStringLiteral("config.ini无法使用(Config3 K0),已恢复默认设置!原文件已另存为"), chinese,
         edited},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages_.Clear();
        for (const QString& name :
             QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString path = folder + QLatin1Char('/') + name;
            ASSERT_TRUE(QFile::remove(path) || QDir(path).removeRecursively());
        }
        ASSERT_TRUE(c.make());

        EXPECT_EQ(StartAndReadButtons(),
                  (std::vector<std::uint8_t>{0x01, 0x02, 0x03, 0x04, 0x05, 0x0C, 0x00}));
        const QStringList files =
            QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        const QString aside = files.filter(QStringLiteral(".bad-")).value(0);
        // One message: the Apply's failed saves of a file left alone are not told again.
        EXPECT_EQ(messages_.Messages(), QStringList{c.message + aside});
        EXPECT_EQ(files.size(), c.aside.isEmpty() ? 1 : 2);
        if (c.afterward.isEmpty()) {
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(config).constData(), &st), 0);
            EXPECT_FALSE(S_ISREG(st.st_mode)) << "left alone";
            EXPECT_FALSE(Log().filter(QStringLiteral("Cannot save ") + config).isEmpty());
        } else {
            EXPECT_EQ(ProgramFolder::ReadFile(config), c.afterward);
        }
        if (!c.aside.isEmpty()) {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^config\\.ini\\.bad-\\d{8}-\\d{6}$"))
                            .match(aside)
                            .hasMatch())
                << aside.toStdString();
            EXPECT_EQ(ProgramFolder::ReadFile(folder + QLatin1Char('/') + aside), c.aside);
        }
    }
    EXPECT_EQ(g_langSel, 0) << "the user's language kept";
    EXPECT_TRUE(Log().contains(QStringLiteral("config.ini refused: ") + config +
                               QStringLiteral(": [Config3] K0=500 is out of range; set aside as ") +
                               folder + QLatin1Char('/') +
                               QDir(folder).entryList().filter(QStringLiteral(".bad-")).value(0) +
                               QStringLiteral(", the shipped config.ini is in its place")))
        << Log().join(QLatin1Char('|')).toStdString();
}

// The mouse's DPI button saves its level against the enable flags the window holds, which need not
// be those saved: level 3 switched off and saved with a profile switch, switched on again, then
// reached at the mouse. Such a file, and one of an earlier version that saved a level it held
// off in every profile, starts with the level the window would move to, and nothing is refused.
TEST_F(StartupConfigIni, ALevelThatIsOffInTheFileIsRepairedNotRefused) {
    const QString config = folder_.ConfigIni();
    const auto value = [&](const char* section, const char* key) {
        return platform::GetPrivateProfileString(QString::fromLatin1(section),
                                                 QString::fromLatin1(key), QString(), 10, config);
    };
    platform::SetHidBackend(&program_.mouse);
    g_page = PageMain;
    {
        CKVE_ZelboDlg dlg;
        ASSERT_TRUE(dlg.OnInitDialog());
        ClickMain(dlg, 47 + 3);         // level 3 off
        ClickMain(dlg, 5);              // profile 2: saved
        ClickMain(dlg, 47 + 3);         // level 3 on, not saved
        program_.mouse.PressButton(8);  // DPI up: level 2 to 3
        program_.mouse.ReleaseButton(8);
        ASSERT_TRUE(testing_support::ProcessEventsUntil(
            [&] { return value("Config2", "DPI_LEVEL") == QStringLiteral("3"); }));
    }
    ASSERT_EQ(value("Config2", "DPI_SET_EN3"), QStringLiteral("0"));
    const QByteArray written = ProgramFolder::ReadFile(config);
    const QByteArray earlier =
        ProgramFolder::ReadFile(QStringLiteral(ZELBO_SHIPPED_DIR "/skins/INI_CFG/config.ini"))
            .replace("DPI_LEVEL=2", "DPI_LEVEL=5")
            .replace("DPI_SET_EN5=1", "DPI_SET_EN5=0");
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {written, QStringLiteral("[Config2] DPI_LEVEL names level 3, which is off: level 4")},
        {earlier, QStringLiteral("[Config1] DPI_LEVEL names level 5, which is off: level 0")},
    };
    for (const auto& [bytes, repair] : cases) {
        SCOPED_TRACE(repair.toStdString());
        messages_.Clear();
        ASSERT_TRUE(ProgramFolder::WriteFile(config, bytes));
        CKVE_ZelboDlg dlg;
        ASSERT_TRUE(dlg.OnInitDialog());
        EXPECT_EQ(g_dpiLevel, bytes == written ? 2u : 0u);
        EXPECT_TRUE(messages_.Messages().isEmpty())
            << messages_.Messages().join(u'|').toStdString();
        EXPECT_EQ(QDir(QFileInfo(config).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("config.ini")});
        EXPECT_TRUE(Log().contains(QStringLiteral("config.ini repaired: ") + config +
                                   QStringLiteral(": ") + repair +
                                   QStringLiteral(" is used, saved with the next save")))
            << Log().join(u'|').toStdString();
        // The start-up's Apply is the next save: it writes the settings the mouse got.
        EXPECT_TRUE(DpiLevelRepairs(config).empty());
        EXPECT_EQ(program_.mouse.DpiLevel(), static_cast<int>(g_dpiLevel));
        EXPECT_EQ(value("Config4", "DPI_LEVEL"), QString::number(g_dpiLevel));
    }
}

// On a full disk the user's file stays where it was, and the mouse gets the shipped settings the
// message says the program runs on.
TEST_F(StartupConfigIni, OnAFullDiskTheUsersFileStaysAndTheMouseGetsWhatTheMessageSays) {
    const QString config = folder_.ConfigIni();
    const QByteArray edited =
        ProgramFolder::ReadFile(QStringLiteral(ZELBO_SHIPPED_DIR "/skins/INI_CFG/config.ini"))
            .replace("[Config3]\r\nK0=1", "[Config3]\r\nK0=500");
    const QString unsaved =
        QStringLiteral(", the default settings are used and changes cannot be saved!");
    for (const QByteArray& bytes : {edited, QByteArray()}) {
        messages_.Clear();
        ASSERT_TRUE(ProgramFolder::WriteFile(config, bytes));
        {
            const testing_support::FullDisk full;
            EXPECT_EQ(StartAndReadButtons(),
                      (std::vector<std::uint8_t>{0x01, 0x02, 0x03, 0x04, 0x05, 0x0C, 0x00}));
        }
        EXPECT_EQ(messages_.Messages(),
                  QStringList{(bytes.isEmpty() ? QStringLiteral("config.ini is missing or empty")
                                               : QStringLiteral("config.ini cannot be used "
                                                                "(Config3 K0)")) +
                              unsaved});
        EXPECT_EQ(ProgramFolder::ReadFile(config), bytes);
        EXPECT_EQ(QDir(QFileInfo(config).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("config.ini")});
    }
}

// A list save killed between its two renames is finished by the next start itself, so the mouse
// gets what the save meant; one whose files the user restored since stays as restored.
TEST_F(StartupConfigIni, AStartFinishesASaveCutBetweenItsRenamesOnlyOverWhatItWasCutFrom) {
    const QString config = folder_.ConfigIni();
    const QString list = folder_.Path(QStringLiteral("Macro_EN.dat"));
    const QByteArray configBefore = ProgramFolder::ReadFile(config);
    const QByteArray listBefore = ProgramFolder::ReadFile(list);
    const auto putBefore = [&] {
        return ProgramFolder::WriteFile(config, configBefore) &&
               ProgramFolder::WriteFile(list, listBefore);
    };
    for (const bool restored : {false, true}) {
        testing_support::RunUntilKilled([&] {
            platform::SetBetweenRenamesForTests([] { ::_exit(0); });
            const platform::ProfileWrite entry{QStringLiteral("Cut"), QStringLiteral("x"), "1"};
            const platform::ProfileWrite key{QStringLiteral("Config1"), QStringLiteral("K2"), "4"};
            const platform::FileWrites files[] = {{list, std::span(&entry, 1)},
                                                  {config, std::span(&key, 1)}};
            platform::WriteProfileStringsTogether(files);
        });
        ASSERT_TRUE(!restored || putBefore());
        const std::uint8_t third = restored ? 0x03 : 0x04;
        EXPECT_EQ(StartAndReadButtons(),
                  (std::vector<std::uint8_t>{0x01, 0x02, third, 0x04, 0x05, 0x0C, 0x00}));
        EXPECT_EQ(Log().filter(QStringLiteral("nterrupted save of Macro_EN.dat and config.ini")),
                  QStringList{restored ? QStringLiteral(
                                             "An interrupted save of Macro_EN.dat and config.ini "
                                             "is not finished, as Macro_EN.dat is not what the "
                                             "save put there: every file stays as it is")
                                       : QStringLiteral("Finished an interrupted save of "
                                                        "Macro_EN.dat and config.ini")});
        ASSERT_TRUE(putBefore());
    }
}

}  // namespace
