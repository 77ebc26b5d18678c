/*
 * Tests of MacroCommands, driven through a MacroControlsView over MacroControls built on a bare
 * page widget. They check the global macro table (g_macros, g_macroCount, g_macroSet, g_curMacro),
 * the name and step lists, the messages shown and the file dialogs requested. Each test builds its
 * list with MakeList, then runs commands against the selection. A file name is queued on the
 * scripted dialogs before the command that asks for it, and a request with nothing queued acts as
 * a cancel. Every file lives in the ProgramInProcess folder, where SetUp points g_strMacroFile.
 */
#include "macro/macro_commands.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <cstring>
#include <memory>

#include "common/paths.h"
#include "macro/macro_field_string.h"
#include "macro/macro_fixture.h"
#include "platform/ini.h"
#include "support/ordinary_user.h"
#include "support/program_in_process.h"
#include "support/qt_app.h"
#include "ui/controls/editable_list_box.h"
#include "ui/controls/list_box.h"
#include "ui/controls/macro_controls.h"
#include "ui/controls/macro_controls_view.h"

namespace {

// Passed to MacroControls as its key-naming function, so code 4 shows as "K4" and step lines are
// predictable text.
QString KeyName(std::uint8_t code) {
    return QStringLiteral("K%1").arg(code);
}

// A missing key or file reads back as the empty default rather than failing; 6000 is the buffer
// size given to the reader.
QString Value(const char* section, const char* key, const QString& path) {
    return platform::GetPrivateProfileString(section, key, "", 6000, path);
}

// Writes raw bytes, truncating any earlier content, so a test can lay down files the program would
// never write itself. A failed ASSERT here returns only from this helper, not from the test.
void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

class MacroCommandsTest : public ::testing::Test {
protected:
    // The tables and insert mode are cleared before the controls are built, so each test starts
    // from an empty list. The old macro path is kept so TearDown can restore it.
    void SetUp() override {
        ASSERT_TRUE(program_.folder.ok());
        ResetMacroTables();
        g_trackInsertMode = 0;
        savedMacroFile_ = g_strMacroFile;
        g_strMacroFile = Path("Macro_EN.dat");
        controls_.CreateMacroControls(&page_,
                                      {{10, 10, 40, 20},
                                       {60, 10, 40, 20},
                                       {110, 10, 40, 20},
                                       {160, 10, 80, 20},
                                       {10, 40, 100, 150},
                                       {120, 40, 150, 150}},
                                      QStringLiteral("35"));
    }
    // Undoes SetUp in reverse order: the controls go first, then the macro path is restored.
    void TearDown() override {
        controls_.DestroyMacroControls();
        g_strMacroFile = savedMacroFile_;
    }

    // Macros of one key step each, shown with line selected.
    void MakeList(const QStringList& names, int selected = 0) {
        // Appends at g_macroCount. A test that wants a fresh list sets g_macroCount to 0 first, as
        // the import test does. Each record gets exactly one step, code 4 of type 1.
        for (const QString& name : names) {
            MacroRecord& r = g_macros[static_cast<std::size_t>(g_macroCount++)];
            SetMacroName(r, name);
            r.stepCount = 1;
            r.stepCode[0] = 4;
            r.stepType[0] = 1;
        }
        // The selection is set before the refill so the refilled name list shows it.
        g_curMacro = selected;
        controls_.RefillMacroList();
    }
    // The table's names, after checking that the name list shows the same.
    QStringList Names() const {
        // Returns the table's names, but first records a failure wherever the name list's lines
        // differ from the table.
        QStringList names;
        for (int i = 0; i < g_macroCount; ++i) {
            names << MacroName(g_macros[static_cast<std::size_t>(i)]);
        }
        QStringList lines;
        for (int i = 0; i < controls_.macroList()->GetCount(); ++i) {
            lines << controls_.macroList()->GetText(i);
        }
        EXPECT_EQ(lines, names) << "the name list shows the table";
        return names;
    }
    int StepLines() const { return controls_.stepList()->GetCount(); }
    int NameSelection() const { return controls_.macroList()->GetCurSel(); }
    QString Path(const char* name) const { return program_.folder.Path(QString::fromLatin1(name)); }
    // A file of one macro of two steps, as the single export writes it.
    QString MacroFile(const QString& name, std::uint32_t lock = 0, const char* count = "1") {
        MacroRecord r{};
        SetMacroName(r, name);
        r.stepCount = 2;
        r.stepCode = {0xF1, 0xF1};
        r.stepType = {1, 2};
        const QString path = Path("in.dat");
        QFile::remove(path);
        platform::WritePrivateProfileString("Macros", "macroNum", count, path);
        platform::WritePrivateProfileString("Macros", "0", MacroFieldString(r), path);
        // Key 0 of MacrosSet carries the macro's lock value.
        platform::WritePrivateProfileString("MacrosSet", "0", QString::number(lock), path);
        return path;
    }
    // The dialogs of the macro files: the .dat filter in the program's folder; open with the
    // read-only box set and hidden, save with the default extension and the overwrite prompt.
    void ExpectDialog(std::size_t n, bool open) const {
        // n indexes every request recorded so far, cancelled ones included. The ASSERT stops the
        // check before it reads past the end.
        ASSERT_LT(n, dialogs_.FileRequests().size());
        const platform::FileDialogRequest asked = dialogs_.FileRequests()[n];
        EXPECT_EQ(asked.open, open);
        EXPECT_EQ(asked.filter, QStringLiteral("All Files(*.dat)|*.dat||"));
        EXPECT_EQ(asked.initialDir, program_.folder.Dir());
        EXPECT_EQ(asked.defaultExt, open ? QString() : QStringLiteral("dat"));
        EXPECT_EQ(asked.flags, open ? 5u : 6u);
    }

    QApplication& app_ = testing_support::TestApplication();  // before the widgets
    testing_support::ProgramInProcess program_;
    // Both are references into program_, so they must be declared after it.
    platform::RecordingMessageService& messages_ = program_.messages;
    platform::ScriptedDialogService& dialogs_ = program_.dialogs;
    QString savedMacroFile_;
    QWidget page_;
    // Member order is needed: the view wraps controls_ and page_, and the commands wrap the view.
    MacroControls controls_{KeyName};
    ui::MacroControlsView view_{&controls_, &page_};
    MacroCommands commands_{view_};
};

// ---- import and export ----------------------------------------------------------------------

TEST_F(MacroCommandsTest, ImportGoesAfterTheSelectionWithItsLockAndIsSelected) {
    controls_.RefillMacroList();
    dialogs_.QueueFileName(MacroFile("first"));
    // The name list was refilled while empty, so the import lands at index 0.
    commands_.OnImportMacro();  // an empty list: index 0
    ExpectDialog(0, true);
    EXPECT_EQ(Names(), QStringList({"first"}));
    // Resetting the count makes MakeList overwrite slot 0, which replaces "first".
    g_macroCount = 0;
    MakeList({"one", "two", "three"}, 1);
    // Inserting at index 2 must move this lock along with "three" to slot 3, while the imported
    // lock 1 takes slot 2.
    g_macroSet[2] = 7;
    dialogs_.QueueFileName(MacroFile("new", 1));
    commands_.OnImportMacro();
    EXPECT_EQ(Names(), QStringList({"one", "two", "new", "three"}));
    EXPECT_EQ(g_macroSet[2], 1u);
    EXPECT_EQ(g_macroSet[3], 7u);
    EXPECT_EQ(g_curMacro, 2);
    EXPECT_EQ(NameSelection(), 2);
    // The step list shows 2n−1 lines for n steps, so this macro's 2 steps give 3 lines.
    EXPECT_EQ(StepLines(), 3) << "shown even though locked";
    EXPECT_EQ(controls_.editMacroName()->text(), QStringLiteral("new"));
}

TEST_F(MacroCommandsTest, ImportOfAnExistingNameChangesNoListNorTheSelection) {
    MakeList({"one", "two"}, 0);
    dialogs_.QueueFileName(MacroFile("two", 0, "2"));  // the reader points g_curMacro at 1
    commands_.OnImportMacro();
    EXPECT_EQ(Names(), QStringList({"one", "two"}));
    EXPECT_EQ(messages_.Messages().last(), QStringLiteral("'two'  宏重名,无法导入!"));
    // The name box keeps the refused macro's name, but g_curMacro is put back to 0.
    EXPECT_EQ(controls_.editMacroName()->text(), QStringLiteral("two"));
    EXPECT_EQ(g_curMacro, 0);
}

TEST_F(MacroCommandsTest, ImportIsRefusedWithTwelveMacrosOrWhileRecording) {
    // Twelve macros fill the list. Both refusals come before any file dialog opens.
    MakeList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
    commands_.OnImportMacro();
    g_recording = 1;
    commands_.OnImportMacro();
    EXPECT_EQ(messages_.Messages(), QStringList({QStringLiteral("当前宏数量12个已满,不可导入!"),
                                                 QStringLiteral("宏录制中,不可导入!")}));
    EXPECT_TRUE(dialogs_.FileRequests().empty());
}

TEST_F(MacroCommandsTest, FilesWithoutAMacroImportNothing) {
    MakeList({"one"}, 0);
    WriteText(Path("empty.dat"), "");
    // Four files: empty, non-text bytes, a Macros section whose field is "abc", and one that does
    // not exist. Only one of them produces a message.
    WriteText(Path("photo.dat"), QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
    WriteText(Path("other.dat"), "[Init]\r\nLANG_SEL=1\r\n[Macros]\r\nmacroNum=1\r\n0=abc\r\n");
    for (const char* file : {"empty.dat", "photo.dat", "other.dat", "missing.dat"}) {
        dialogs_.QueueFileName(Path(file));
        commands_.OnImportMacro();
        EXPECT_EQ(Names(), QStringList({"one"})) << file;
        EXPECT_EQ(g_curMacro, 0) << file;
    }
    EXPECT_EQ(messages_.Messages(), QStringList({QStringLiteral("找不到配置文件")}));
}

TEST_F(MacroCommandsTest, HostileImportFillsTheLastSlotAndNotTheSpare) {
    // Eleven macros, so the import fills index 11, the last slot. The "spare" name planted in slot
    // 12 proves nothing is written beyond that.
    MakeList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, 10);
    SetMacroName(g_macros[12], QStringLiteral("spare"));
    // A ten-unit name, then every field at its maximum: a step count far past the steps.
    const QString fields =
        QStringLiteral("065000").repeated(10) + QStringLiteral("255").repeated(1805);
    // macroNum claims 99 macros where the file has one, and its step count exceeds MacroMaxSteps.
    // It is clamped there, giving 2·MacroMaxSteps−1 lines.
    WriteText(Path("bad.dat"), ("[Macros]\r\nmacroNum=99\r\n0=" + fields + "\r\n").toUtf8());
    dialogs_.QueueFileName(Path("bad.dat"));
    commands_.OnImportMacro();
    ASSERT_EQ(g_macroCount, 12);
    EXPECT_EQ(Names().last(), QStringLiteral("AAAAAAAAAA"));
    EXPECT_EQ(MacroName(g_macros[12]), QStringLiteral("spare"));
    EXPECT_EQ(StepLines(), 2 * MacroMaxSteps - 1);
}

TEST_F(MacroCommandsTest, ExportWritesTheSelectedMacroButNeverALockedOne) {
    MakeList({"one", "two"}, 1);
    g_macroSet[1] = 1;
    // A locked selection stops the export before any dialog opens.
    commands_.OnExportMacro();
    EXPECT_TRUE(dialogs_.FileRequests().empty()) << "locked: no dialog";
    g_macroSet[1] = 0;
    dialogs_.QueueFileName(Path("out.dat"));
    commands_.OnExportMacro();
    ExpectDialog(0, false);
    EXPECT_EQ(Value("Macros", "0", Path("out.dat")), MacroFieldString(g_macros[1]));
    // Run as root into a folder of a user's (here nobody's), the file is theirs.
    ASSERT_TRUE(QDir().mkdir(Path("theirs")));
    // Hands the folder to an ordinary user, so the test can check that the export leaves the new
    // file owned by that user.
    ASSERT_TRUE(testing_support::HandOverToOrdinaryUser(Path("theirs")));
    dialogs_.QueueFileName(Path("theirs/out.dat"));
    commands_.OnExportMacro();
    EXPECT_EQ(testing_support::OwnerOf(Path("theirs/out.dat")), testing_support::HandedOverOwner());
}

// ---- new and delete -------------------------------------------------------------------------

TEST_F(MacroCommandsTest, NewMacroStartsEmptyAndUnlockedAndNeverDuplicatesAName) {
    MakeList({"one"});
    // A longer list read earlier left a locked macro with steps in slot 1.
    g_macros[1].stepCount = 5;
    g_macros[1].mode = 2;
    g_macroSet[1] = 1;
    // Twelve characters are stored as the first ten, as the expected name shows.
    controls_.editMacroName()->setText(QStringLiteral("1234567890AB"));
    commands_.OnMacroButton(AdvNewMacro);
    EXPECT_EQ(Names(), QStringList({"one", "1234567890"}));
    EXPECT_EQ(g_macros[1].stepCount, 0);
    EXPECT_EQ(g_macros[1].mode, 0);
    EXPECT_EQ(g_macroSet[1], 0u);
    EXPECT_EQ(StepLines(), 0);
    EXPECT_EQ(NameSelection(), 1);
    // The same text again, and the ten units it was stored as, select that macro.
    for (const char* text : {"1234567890AB", "1234567890"}) {
        controls_.macroList()->SetCurSel(0);
        controls_.editMacroName()->setText(QString::fromLatin1(text));
        commands_.OnMacroButton(AdvNewMacro);
        EXPECT_EQ(g_macroCount, 2) << text;
        EXPECT_EQ(NameSelection(), 1) << text;
    }
    // An empty name box adds nothing.
    controls_.editMacroName()->clear();
    commands_.OnMacroButton(AdvNewMacro);
    EXPECT_EQ(g_macroCount, 2);
}

TEST_F(MacroCommandsTest, DeletingMovesTheLaterMacrosDownAndEmptiesTheLastSlot) {
    MakeList({"one", "two"}, 0);
    // The lock on "two" must move down to slot 0 with it, and slot 1 must be left unlocked and
    // nameless.
    g_macroSet[1] = 1;
    // Neither the recording attempt nor the one with no selection may delete anything.
    g_recording = 1;
    commands_.OnMacroButton(AdvDeleteMacro);
    g_recording = 0;
    controls_.macroList()->SetCurSel(-1);
    commands_.OnMacroButton(AdvDeleteMacro);
    ASSERT_EQ(Names(), QStringList({"one", "two"})) << "recording, then no selection";
    controls_.macroList()->SetCurSel(0);
    commands_.OnMacroButton(AdvDeleteMacro);
    EXPECT_EQ(Names(), QStringList({"two"}));
    EXPECT_EQ(g_macroSet[0], 1u);
    EXPECT_EQ(g_macroSet[1], 0u);
    EXPECT_EQ(MacroName(g_macros[1]), QString());
    EXPECT_EQ(NameSelection(), 0);
    EXPECT_EQ(controls_.editMacroName()->text(), QStringLiteral("two"));
    // Deleting the last macro empties the name box and resets the repeat box to a disabled "1".
    commands_.OnMacroButton(AdvDeleteMacro);
    EXPECT_TRUE(Names().isEmpty());
    EXPECT_EQ(controls_.editMacroName()->text(), QString());
    EXPECT_EQ(controls_.editRepeat()->text(), QStringLiteral("1"));
    EXPECT_FALSE(controls_.editRepeat()->isEnabled());
}

// ---- repeat count, playback modes, track ----------------------------------------------------

TEST_F(MacroCommandsTest, RepeatCountIsLimitedWrittenBackAndSavesTheList) {
    MakeList({"one", "two"}, 1);
    g_macroSet[0] = 1;
    // 70000 is clamped to 65535 and written back to the box. The command also saves the whole
    // list, including macro 0's lock.
    controls_.editRepeat()->setText(QStringLiteral("70000"));
    commands_.OnMacroButton(AdvApplyRepeat);
    EXPECT_EQ(g_macros[1].repeatCount, 65535);
    EXPECT_EQ(controls_.editRepeat()->text(), QStringLiteral("65535"));
    EXPECT_EQ(Value("Macros", "macroNum", g_strMacroFile), QStringLiteral("2"));
    EXPECT_EQ(Value("MacrosSet", "0", g_strMacroFile), QStringLiteral("1"));
    // Text that is not a number becomes a count of 1.
    controls_.editRepeat()->setText(QStringLiteral("x"));
    commands_.OnMacroButton(AdvApplyRepeat);
    EXPECT_EQ(g_macros[1].repeatCount, 1);
    EXPECT_EQ(controls_.editRepeat()->text(), QStringLiteral("1"));
}

TEST_F(MacroCommandsTest, CountModeAndModeTwoKeepTheFileFlags) {
    MakeList({"one"});
    // Count mode toggles bit 0x01 and mode 2 toggles 0x02. The 0x04 bit from the file survives
    // every toggle.
    g_macros[0].mode = 0x04;
    commands_.OnMacroButton(AdvCountMode);
    EXPECT_EQ(g_macros[0].mode, 0x05);
    EXPECT_FALSE(controls_.editRepeat()->isEnabled());
    commands_.OnMacroButton(AdvCountMode);
    EXPECT_EQ(g_macros[0].mode, 0x04);
    EXPECT_EQ(controls_.editRepeat()->text(), QStringLiteral("1")) << "a count of 0 shows 1";
    EXPECT_TRUE(controls_.editRepeat()->isEnabled());
    commands_.OnMacroButton(AdvMode2);
    EXPECT_EQ(g_macros[0].mode, 0x06);
    commands_.OnMacroButton(AdvMode2);
    EXPECT_EQ(g_macros[0].mode, 0x04);
    EXPECT_FALSE(controls_.editRepeat()->isEnabled()) << "left as mode 2 made it";
}

TEST_F(MacroCommandsTest, CommandsWithoutASelectedMacroTouchNoRecord) {
    MakeList({"one"});
    // With no selection, g_curMacro is -1. The five commands must leave record 0 byte-for-byte
    // unchanged, yet Apply still saves the list.
    controls_.macroList()->SetCurSel(-1);
    controls_.ShowSelectedMacro();
    ASSERT_EQ(g_curMacro, -1);
    const MacroRecord before = g_macros[0];
    controls_.editRepeat()->setText(QStringLiteral("9"));
    for (int button : {AdvCountMode, AdvMode2, AdvTrackMode, AdvTrackInsert, AdvApplyRepeat}) {
        commands_.OnMacroButton(button);
    }
    EXPECT_EQ(std::memcmp(&before, &g_macros[0], sizeof before), 0);
    EXPECT_EQ(Value("Macros", "macroNum", g_strMacroFile), QStringLiteral("1"))
        << "the list is still saved";
}

TEST_F(MacroCommandsTest, TrackInsertAddsClickAndMoveAfterTheSelectedStep) {
    MakeList({"one"}, 0);
    // With no steps, track mode sets mode 2 and shows a track value of 1.
    g_macros[0].stepCount = 0;
    controls_.ShowMacroSteps(0);
    commands_.OnMacroButton(AdvTrackMode);
    EXPECT_EQ(g_macros[0].mode, 2);
    EXPECT_EQ(controls_.editTrack()->text(), QStringLiteral("1"));
    // The 45 typed here is stored in the move step as 30 and written back to the box. Selection 4
    // is the last of the 5 lines for 3 steps.
    controls_.editTrack()->setText(QStringLiteral("45"));
    commands_.OnMacroButton(AdvTrackInsert);
    const MacroRecord& r = g_macros[0];
    ASSERT_EQ(r.stepCount, 3);
    EXPECT_EQ((std::array<int, 6>{r.stepCode[0], r.stepType[0], r.stepCode[1], r.stepType[1],
                                  r.stepCode[2], r.stepType[2]}),
              (std::array<int, 6>{0xF1, 1, 0xF1, 2, 0xF6, 6}));
    EXPECT_EQ(r.stepParam[2].y, 30);
    EXPECT_EQ(controls_.editTrack()->text(), QStringLiteral("30"));
    EXPECT_EQ(controls_.stepList()->GetCurSel(), 4);
    g_macroSet[0] = 1;
    // A locked macro takes no insert. Turning track mode off shows 0 and disables the box.
    commands_.OnMacroButton(AdvTrackInsert);
    EXPECT_EQ(r.stepCount, 3) << "locked";
    commands_.OnMacroButton(AdvTrackMode);
    EXPECT_EQ(controls_.editTrack()->text(), QStringLiteral("0"));
    EXPECT_FALSE(controls_.editTrack()->isEnabled());
}

// ---- open and save the list -----------------------------------------------------------------

TEST_F(MacroCommandsTest, OpenListReadsTheFileButNotDuringARecording) {
    MakeList({"one", "two"}, 1);
    g_macroSet[0] = 1;
    dialogs_.QueueFileName(Path("list.dat"));
    // Saves with macro 0 locked, so the file holds only "two".
    commands_.OnMacroButton(AdvSaveList);
    ExpectDialog(0, false);
    commands_.OnMacroButton(AdvOpenList);  // cancelled
    g_recording = 1;
    // This name is not consumed while recording, because no dialog opens. It stays queued and
    // answers the later open at request 2.
    dialogs_.QueueFileName(Path("list.dat"));
    commands_.OnMacroButton(AdvOpenList);
    EXPECT_EQ(dialogs_.FileRequests().size(), 2u) << "no dialog while recording";
    g_recording = 0;
    commands_.OnMacroButton(AdvOpenList);
    ExpectDialog(2, true);
    EXPECT_EQ(Names(), QStringList({"two"})) << "the export left the locked macro out";
}

}  // namespace
