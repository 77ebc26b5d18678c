/*
 * Tests the macro file layer: how one macro record becomes a string of three-digit fields and
 * back, and how whole lists, single macros and imports are written to and read from INI-style
 * files. Each test fills the global macro tables, calls a writer or reader, then checks the file
 * text, the INI values or the tables it left behind. The MacroFileTest fixture gives each test a
 * temporary folder and helpers that read and write files whole. The later tests cover limits:
 * counts taken from the file, files that are missing or cannot be read, saves killed part way, and
 * the files that ship with the program.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/log_file.h"
#include "common/paths.h"
#include "macro/macro_editor.h"
#include "macro/macro_field_string.h"
#include "macro/macro_file_reader.h"
#include "macro/macro_file_writer.h"
#include "macro_fixture.h"
#include "platform/ini.h"
#include "profile/profile_settings.h"
#include "support/file_replace_counter.h"
#include "support/killed_writer.h"

namespace {

// The message the readers give for a missing or empty file; the missing-file test expects it once
// for each of the three readers.
const QString NotFound = QStringLiteral("找不到配置文件");

// Builds a run of identical fields, so that long zero paddings in the expected strings can be
// given as a count.
QString Repeat(const char* field, int times) {
    return QString::fromLatin1(field).repeated(times);
}

class MacroFileTest : public MacroTablesTest {
protected:
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    static QString Value(const QString& section, const QString& key, const QString& path) {
        return platform::GetPrivateProfileString(section, key, QStringLiteral("<none>"), 30000,
                                                 path);
    }

    // Gives an empty string when the file cannot be opened, so a file that was never written
    // compares unequal to any expected text.
    static QString FileText(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll());
    }

    // The ASSERT inside a void helper only ends this helper, not the test that called it.
    static void WriteText(const QString& path, const QString& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // A macro that uses every part of the record: 180 steps of all kinds, LED and GPIO records.
    static MacroRecord FullMacro(int seed) {
        // The seed changes the name, mode, repeat count and LED records, so macros from different
        // seeds differ and a swapped or misplaced macro shows up.
        MacroRecord r{};
        SetMacroName(r, QStringLiteral("宏%1").arg(seed));
        r.mode = static_cast<std::uint8_t>(0x04 | (seed % 3));
        r.repeatCount = static_cast<std::uint16_t>(1000 + seed);
        AddStep(r, StepCodeLed, StepTypeLed0, 0, 0, 300);
        AddStep(r, StepCodeGpio, StepTypeGpio0, 0, 0, 1);
        AddStep(r, StepCodeDpi, StepTypeDpiSet, 13, 0, 2);
        AddStep(r, StepCodeMedia, StepTypeMediaPress, 0xCD, 0, 3);
        AddStep(r, StepCodeWheel, StepTypeWheelDown, 3, 0, 4);
        AddStep(r, StepCodeRightButton, StepTypePress, 0, 0, 2540);
        AddStep(r, 0xE1, StepTypePress);  // left shift
        // X/Y moves come first until their own limit is reached; the remaining steps up to
        // MacroMaxSteps are releases whose codes cycle through 4 to 33 and whose delays are
        // stepCount * 7.
        while (r.stepCount < MacroMaxSteps) {
            if (r.xyCount < MacroMaxXySteps) {
                AddStep(r, StepCodeXyMove, StepTypeXMinusYPlus, 65535,
                        static_cast<std::uint16_t>(r.stepCount), 254);
            } else {
                AddStep(r, static_cast<std::uint8_t>(4 + r.stepCount % 30), StepTypeRelease, 0, 0,
                        static_cast<std::uint16_t>(r.stepCount * 7));
            }
        }
        for (int i = 0; i < MacroEffectRecords; ++i) {
            // Values that fill every byte, and 0xFFFFFFFF at the top, so a field cut short or
            // decoded with the wrong sign would change them.
            r.led[i].field0 = 0x01020304u * (i + 1) + seed;
            r.led[i].field2 = 0xFFFFFFFFu;
            r.led[i].data[0] = static_cast<std::uint8_t>(i);
            // data[55] of led[4] lands in field 1814, the last field of a full string, as the
            // decoding test shows.
            r.led[i].data[55] = 0xEE;
        }
        return r;
    }

    QTemporaryDir dir_;
};

// ---- the field string -----------------------------------------------------------------------

TEST(AppendNumber3, PadsToThreeDigits) {
    // A value of 240 takes all three digits; values above 999 are never tested here.
    EXPECT_EQ(AppendNumber3(QString(), 7), QStringLiteral("007"));
    EXPECT_EQ(AppendNumber3(QStringLiteral("x"), 45), QStringLiteral("x045"));
    EXPECT_EQ(AppendNumber3(QStringLiteral("001"), 240), QStringLiteral("001240"));
    EXPECT_EQ(AppendNumber3(QString(), 0), QStringLiteral("000"));
}

TEST_F(MacroFileTest, FieldStringLaysOutNameCountersAndSteps) {
    MacroRecord r{};
    SetMacroName(r, QStringLiteral("ab"));
    r.mode = 2;
    r.repeatCount = 1000;
    AddStep(r, StepCodeLeftButton, StepTypePress, 0, 0, 300);
    AddStep(r, 0x04, StepTypeRelease);
    AddStep(r, StepCodeRightButton, StepTypeRelease);
    const QString s = MacroFieldString(r);
    // 5445 characters are 1815 fields; without the LED records the string is 1475 fields, 4425
    // characters.
    ASSERT_EQ(s.size(), 5445);
    // Each name unit is two fields, low byte then high byte: 'a' is 97 and 0, 'b' is 98 and 0, and
    // the ten units take 20 fields, 60 characters.
    EXPECT_EQ(s.left(60), QStringLiteral("097000098000") + Repeat("000", 16));
    EXPECT_EQ(s.mid(60, 3), QStringLiteral("002"));
    EXPECT_EQ(s.mid(63, 6), QStringLiteral("232003"));  // 1000 = 3 * 256 + 232
    // The step count, 3, as a low field and a high field in fields 23 and 24.
    EXPECT_EQ(s.mid(69, 6), QStringLiteral("003000"));
    // Steps start at field 35 and take eight fields each: type, code, x low and high, y low and
    // high, delay low and high. Here type 1, file code 240, delay 300 = 44 + 1 * 256.
    EXPECT_EQ(s.mid(105, 24), QStringLiteral("001240000000000000044001"));
    EXPECT_EQ(s.mid(129, 24), QStringLiteral("002065000000000000005000"));
    EXPECT_EQ(s.mid(153 + 3, 3), QStringLiteral("241"));
    // 177 is 59 fields, the 35-field header plus three steps; all fields after the last step are
    // zero.
    EXPECT_EQ(s.mid(177), Repeat("000", (5445 - 177) / 3));
    EXPECT_EQ(MacroFieldString(r, MacroFieldCountNoLed).size(), 4425);
}

TEST_F(MacroFileTest, TenUnitNameFillsAllNameFields) {
    MacroRecord r{};
    for (int i = 0; i < 10; ++i) {
        // Ten units fill the name with no terminator, so the 20th field holds the last unit's high
        // byte.
        r.name[i] = static_cast<char16_t>(0x4E00 + i);
    }
    const QString s = MacroFieldString(r);
    EXPECT_EQ(s.left(6), QStringLiteral("000078"));
    EXPECT_EQ(s.mid(54, 6), QStringLiteral("009078"));
    MacroRecord back{};
    DecodeMacroFieldString(s, back);
    EXPECT_EQ(MacroName(back).size(), 10);
    EXPECT_EQ(back.name[9], 0x4E09);
}

TEST_F(MacroFileTest, DecodingTakesWholeLowFieldAndAddsHighField) {
    MacroRecord r{};
    // name 20 fields, mode, repeat 300/000, steps 255/001 (kept at 180), xy 300/001.
    QString s = Repeat("000", 20) + QStringLiteral("001") + QStringLiteral("300000") +
                QStringLiteral("255001") + QStringLiteral("300001");
    // Pads from field 27 to field 35, where the steps begin.
    s += Repeat("000", 35 - 27);
    // Step 0: type 1, file code 240, x 255/001, y 300/000, delay 999/000.
    s += QStringLiteral("001240255001300000999000");
    // Step 1: file codes 241 and 65.
    s += QStringLiteral("002241") + Repeat("000", 6) + QStringLiteral("001065");
    DecodeMacroFieldString(s, r);
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.repeatCount, 300);
    // 255/001 gives 255 + 256 = 511, which is more than the record holds, so the step count stops
    // at 180.
    EXPECT_EQ(r.stepCount, 180);  // 511 steps cannot be held
    // The decoder keeps the X/Y count as written, 300 + 256 = 556; only the file readers recount
    // it.
    EXPECT_EQ(r.xyCount, 556);
    EXPECT_EQ(r.stepCode[0], 0xF1);
    EXPECT_EQ(r.stepParam[0].x, 511);
    EXPECT_EQ(r.stepParam[0].y, 300);
    EXPECT_EQ(r.stepDelay[0], 999);
    EXPECT_EQ(r.stepCode[1], 0xF3);
    EXPECT_EQ(r.stepType[1], 2);
    EXPECT_EQ(r.stepType[2], 1);
    // File code 65 decodes to step code 4, and file codes 240 and 241 decode to 0xF1 and 0xF3.
    EXPECT_EQ(r.stepCode[2], 4);
}

TEST_F(MacroFileTest, DecodingOverwritesAllButGpioAndIgnoresTheRest) {
    MacroRecord r = FullMacro(1);
    const MacroEffectRecord gpio = r.gpio[3] = MacroEffectRecord{7, 8, 9, {}};
    // A string too short to fill field 0 still resets every other field to zero; only the gpio
    // records keep their bytes.
    DecodeMacroFieldString(QStringLiteral("07"), r);  // ends inside field 0
    EXPECT_EQ(r.name[0], 7);
    EXPECT_EQ(r.stepCount, 0);
    EXPECT_EQ(r.stepDelay[179], 0);
    EXPECT_EQ(r.led[4].data[55], 0);
    EXPECT_EQ(std::memcmp(&r.gpio[3], &gpio, sizeof gpio), 0);

    // Fields with other characters convert their leading sign and digits only.
    DecodeMacroFieldString(
        QStringLiteral("x12-01 9a") + Repeat("000", 1811) + QStringLiteral("001999"), r);
    // A field's value is its leading sign and digits, or 0 if it has none. With a low field of 0
    // and a high field of -1, -1 * 256 is stored in 16 bits as 0xFF00.
    EXPECT_EQ(r.name[0], 0xFF00);     // "x12" is 0, "-01" is -1
    EXPECT_EQ(r.name[1], 9);          // " 9a"
    EXPECT_EQ(r.led[4].data[55], 1);  // field 1814; what follows is ignored
    MacroRecord neg{};
    // A lone low field of -1 gives 0xFF, and the name unit has no high part to add.
    DecodeMacroFieldString(QStringLiteral("-01"), neg);
    EXPECT_EQ(neg.name[0], 0xFF);
}

// ---- round trips ----------------------------------------------------------------------------

TEST_F(MacroFileTest, ListSaveReadsBackWithLocksLedRecordsAndAllSteps) {
    const QString path = Path("Macro_EN.dat");
    for (int i = 0; i < 3; ++i) {
        g_macros[i] = FullMacro(i);
    }
    g_macroCount = 3;
    // A nonzero entry in g_macroSet marks a locked macro; -1 checks that a negative value is
    // written out as -1.
    g_macroSet = {0, 1, 0};
    g_macroSet[1] = static_cast<std::uint32_t>(-1);
    // Flag 1 is a full list save: the MacrosSet section and the LED records (5445 characters per
    // macro) are written.
    OnWriteMacroList(path, 1);

    const QString text = FileText(path);
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("[MacrosSet]\r\n0=0\r\n1=-1\r\n2=0\r\n[Macros]\r\nmacroNum=3\r\n0=")));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Value(QStringLiteral("Macros"), QString::number(k), path).size(), 5445);
    }

    const std::array<MacroRecord, 3> written = {g_macros[0], g_macros[1], g_macros[2]};
    // SetUp runs again so the read fills tables that no longer hold the macros just written.
    SetUp();
    OnReadMacroList(path);
    ASSERT_EQ(g_macroCount, 3);
    for (int i = 0; i < 3; ++i) {
        // Compares every byte from the name up to the gpio records, so the steps, counters and LED
        // records all survive the round trip.
        EXPECT_EQ(std::memcmp(&g_macros[i].name, &written[i].name, offsetof(MacroRecord, gpio)), 0)
            << "macro " << i;
    }
    EXPECT_EQ(g_macroSet[0], 0u);
    // A lock read back keeps the macro locked; the test only requires that it is nonzero.
    EXPECT_NE(g_macroSet[1], 0u);
    EXPECT_EQ(g_macroSet[2], 0u);
    EXPECT_EQ(g_macros[2].stepParam[179].x, written[2].stepParam[179].x);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(MacroFileTest, ListExportLeavesOutLockedMacrosAndLedRecords) {
    const QString path = Path("export.dat");
    for (int i = 0; i < 4; ++i) {
        g_macros[i] = FullMacro(i);
    }
    g_macroCount = 4;
    g_macroSet = {1, 0, 2, 0};
    // Flag 0 is an export: locked macros (sets 1 and 2) are left out, the rest are numbered again
    // from 0, and no MacrosSet section or LED records are written.
    OnWriteMacroList(path, 0);
    EXPECT_FALSE(FileText(path).contains(QStringLiteral("MacrosSet")));
    EXPECT_EQ(Value(QStringLiteral("Macros"), QStringLiteral("macroNum"), path),
              QStringLiteral("2"));
    EXPECT_EQ(Value(QStringLiteral("Macros"), QStringLiteral("0"), path),
              MacroFieldString(g_macros[1], 1475));
    EXPECT_EQ(Value(QStringLiteral("Macros"), QStringLiteral("1"), path).size(), 4425);
    EXPECT_EQ(Value(QStringLiteral("Macros"), QStringLiteral("2"), path), QStringLiteral("<none>"));

    const MacroRecord second = g_macros[1];
    const MacroRecord fourth = g_macros[3];
    SetUp();
    // A file with no MacrosSet section must clear the locks, so they start at a value the read has
    // to overwrite.
    g_macroSet = {5, 5, 5, 5};
    OnReadMacroList(path);
    ASSERT_EQ(g_macroCount, 2);
    EXPECT_EQ(g_macroSet[0], 0u);
    EXPECT_EQ(g_macroSet[1], 0u);
    EXPECT_EQ(MacroName(g_macros[0]), MacroName(second));
    EXPECT_EQ(MacroName(g_macros[1]), MacroName(fourth));
    EXPECT_EQ(g_macros[1].stepDelay[179], fourth.stepDelay[179]);
    const MacroEffectRecord zero{};
    for (int i = 0; i < 2; ++i) {
        for (const MacroEffectRecord& led : g_macros[i].led) {
            EXPECT_EQ(std::memcmp(&led, &zero, sizeof zero), 0);
        }
    }
}

TEST_F(MacroFileTest, EmptyOrAllLockedListsWriteCountZero) {
    OnWriteMacroList(Path("a.dat"), 1);
    // Nothing to write still gives a valid file whose count is 0; with flag 1 and no macros, no
    // MacrosSet section is written.
    EXPECT_EQ(FileText(Path("a.dat")), QStringLiteral("[Macros]\r\nmacroNum=0\r\n"));
    g_macroCount = 2;
    g_macroSet = {1, 1};
    OnWriteMacroList(Path("b.dat"), 0);
    EXPECT_EQ(FileText(Path("b.dat")), QStringLiteral("[Macros]\r\nmacroNum=0\r\n"));
}

TEST_F(MacroFileTest, SingleExportWritesOneMacroOverAnyList) {
    const QString path = Path("one.dat");
    for (int i = 0; i < 5; ++i) {
        g_macros[i] = FullMacro(i);
    }
    g_macroCount = 5;
    OnWriteMacroList(path, 1);
    // The single export writes macroNum=1 and key 0 over the list file but leaves its other keys,
    // so key 4 still holds the list's fifth macro.
    OnWriteMacro(path, 3);
    EXPECT_EQ(Value(QStringLiteral("Macros"), QStringLiteral("macroNum"), path),
              QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Macros"), QStringLiteral("0"), path),
              MacroFieldString(g_macros[3]));
    EXPECT_EQ(Value(QStringLiteral("Macros"), QStringLiteral("4"), path),
              MacroFieldString(g_macros[4]));
    // The exported macro is also copied into g_macroBuf.
    EXPECT_EQ(std::memcmp(&g_macroBuf, &g_macros[3], sizeof g_macroBuf), 0);

    const QString fresh = Path("fresh.dat");
    // Into a new file it writes only the Macros section, with the full 5445-character string.
    OnWriteMacro(fresh, 0);
    EXPECT_EQ(FileText(fresh).left(24), QStringLiteral("[Macros]\r\nmacroNum=1\r\n0="));
    EXPECT_FALSE(FileText(fresh).contains(QStringLiteral("MacrosSet")));
    EXPECT_EQ(Value(QStringLiteral("Macros"), QStringLiteral("0"), fresh).size(), 5445);

    // No selection, or one past the list: nothing is written.
    OnWriteMacro(Path("none.dat"), -1);
    // 5 equals g_macroCount, one past the last macro; neither call creates the file.
    OnWriteMacro(Path("none.dat"), 5);
    EXPECT_FALSE(QFile::exists(Path("none.dat")));
}

TEST_F(MacroFileTest, SaveMacroReplacesOnlyItsKey) {
    const QString path = Path("list.dat");
    for (int i = 0; i < 5; ++i) {
        g_macros[i] = FullMacro(i);
    }
    g_macroCount = 5;
    // The lock on macro 2 does not stop SaveMacro from rewriting it.
    g_macroSet[2] = 1;
    OnWriteMacroList(path, 1);
    const QString before = FileText(path);
    g_macros[2].stepParam[60].y = 29;
    SaveMacro(path, 2);
    const QString after = FileText(path);
    EXPECT_EQ(Value(QStringLiteral("Macros"), QStringLiteral("2"), path),
              MacroFieldString(g_macros[2]));
    const QString old2 = QStringLiteral("\r\n2=") + MacroFieldString(FullMacro(2));
    EXPECT_TRUE(before.contains(old2));
    QString expected = before;
    // The expected text is the old file with only key 2's value swapped, so no other key, lock or
    // line ending may change.
    expected.replace(old2, QStringLiteral("\r\n2=") + MacroFieldString(g_macros[2]));
    EXPECT_EQ(after, expected);

    // Indexes outside 0 to count-1 leave the file byte for byte as it was.
    SaveMacro(path, 5);
    SaveMacro(path, -1);
    SaveMacro(path, 99);
    EXPECT_EQ(FileText(path), after);
}

// The list save is one transaction: the bytes of its writes one by one, one replacement of the
// file, and a save killed at any moment leaves the old list or the new one, never a mix.
TEST_F(MacroFileTest, ListSaveReplacesTheFileOnceWithTheBytesOfItsWrites) {
    const QString path = Path("Macro_EN.dat");
    const QString oneByOne = Path("one_by_one.dat");
    for (int i = 0; i < 3; ++i) {
        g_macros[i] = FullMacro(i);
    }
    g_macroCount = 3;
    OnWriteMacroList(path, 1);
    const QString three = FileText(path);
    // The copy is the base for the expected text: the new list's keys written one by one over the
    // old three-macro file.
    ASSERT_TRUE(QFile::copy(path, oneByOne));

    g_macros[1] = g_macros[2];  // the middle macro deleted
    g_macroCount = 2;
    // After the deletion, index 1 holds the old third macro and is locked.
    g_macroSet[1] = 1;
    for (const auto& [section, key, value] :
         std::vector<std::array<QString, 3>>{{"MacrosSet", "0", "0"},
                                             {"MacrosSet", "1", "1"},
                                             {"Macros", "macroNum", "2"},
                                             {"Macros", "0", MacroFieldString(g_macros[0])},
                                             {"Macros", "1", MacroFieldString(g_macros[1])}}) {
        platform::WritePrivateProfileString(section, key, value, oneByOne);
    }
    testing_support::FileReplaceCounter replaced(path);
    OnWriteMacroList(path, 1);
    // The counter sees the file at path replaced exactly once, so the whole list goes in as one
    // replacement and not as one write per key.
    EXPECT_EQ(replaced.Take(), 1);
    const QString two = FileText(path);
    // The one-by-one writes leave key 2 of the old file in place, so the list save must leave it
    // too.
    EXPECT_EQ(two, FileText(oneByOne));

    const std::array<MacroRecord, 3> lists[] = {{FullMacro(0), FullMacro(1), FullMacro(2)},
                                                {FullMacro(0), FullMacro(2), {}}};
    testing_support::KillWriterRepeatedly(
        20,
        [&](int i) {
            // Even rounds write the three-macro list unlocked, odd rounds the two-macro list with
            // macro 1 locked; each result equals three or two whatever the file held before.
            std::copy(lists[i % 2].begin(), lists[i % 2].end(), g_macros.begin());
            g_macroCount = static_cast<std::int16_t>(3 - i % 2);
            g_macroSet[1] = static_cast<std::uint32_t>(i % 2);
            OnWriteMacroList(path, 1);
        },
        [&](int round) {
            const QString left = FileText(path);
            // Whenever the writer was killed, the file must be one whole list or the other, never
            // part of one.
            ASSERT_TRUE(left == three || left == two) << "round " << round << ": " << left.size();
        });
}

// ---- readers: counts, flags, bounds ---------------------------------------------------------

TEST_F(MacroFileTest, CountsAreCutToTwoCharactersAndKeptWithinTheList) {
    const QString path = Path("many.dat");
    QString text = QStringLiteral(
        "[MacrosSet]\r\n0=2\r\n1=-1\r\n2=0\r\n11=7\r\n12=1\r\n[Macros]\r\nmacroNum=100\r\n");
    for (int i = 0; i < 14; ++i) {
        text += QStringLiteral("%1=%2\r\n")
                    .arg(i)
                    .arg(QStringLiteral("%1").arg(65 + i, 3, 10, QChar(u'0')));
    }
    WriteText(path, text);
    OnReadMacroList(path);
    EXPECT_EQ(g_macroCount, 10);  // "100" is read as "10"
    EXPECT_EQ(g_macroSet[0], 2u);
    EXPECT_EQ(g_macroSet[1], static_cast<std::uint32_t>(-1));
    EXPECT_EQ(g_macroSet[2], 0u);
    EXPECT_EQ(MacroName(g_macros[9]), QStringLiteral("J"));

    WriteText(path,
              QString(text).replace(QStringLiteral("macroNum=100"), QStringLiteral("macroNum=20")));
    OnReadMacroList(path);
    // 20 is more than the list holds, so the count is cut to 12; g_macroSet[12], a spare entry,
    // stays 0 although the file gives 1.
    EXPECT_EQ(g_macroCount, 12);
    EXPECT_EQ(g_macroSet[11], 7u);
    EXPECT_EQ(g_macroSet[12], 0u);
    EXPECT_EQ(MacroName(g_macros[11]), QStringLiteral("L"));
    EXPECT_EQ(MacroName(g_macros[12]), QString());  // the spare stays empty

    WriteText(path,
              QString(text).replace(QStringLiteral("macroNum=100"), QStringLiteral("macroNum=-5")));
    OnReadMacroList(path);
    // A negative count reads as none, and the records of an earlier read past the count are not
    // cleared.
    EXPECT_EQ(g_macroCount, 0);
    EXPECT_EQ(MacroName(g_macros[0]), QStringLiteral("A"));  // records beyond the count stay

    WriteText(path,
              QString(text).replace(QStringLiteral("macroNum=100"), QStringLiteral("macroNum=40")));
    OnReadConstMacro(path);
    // The constant list is kept within 12 in the same way.
    EXPECT_EQ(g_constMacroCount, 12);
    EXPECT_EQ(MacroName(g_constMacros[11]), QStringLiteral("L"));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(MacroFileTest, MissingFilesAreToldAndReadEmpty) {
    const QString path = Path("absent.dat");
    g_macroCount = 3;
    g_constMacroCount = 4;
    OnReadMacroList(path);
    EXPECT_EQ(g_macroCount, 0);
    OnReadConstMacro(path);
    EXPECT_EQ(g_constMacroCount, 0);
    g_macroBuf = FullMacro(3);
    g_macroBuf.gpio[0].field0 = 0;
    g_curMacro = 5;
    g_importMacroSet = 1;
    // Each reader handles a missing file: the counts go to 0, the import selection and set go to
    // 0, and g_macroBuf is zeroed.
    OnReadMacro(path);
    EXPECT_EQ(g_curMacro, 0);
    EXPECT_EQ(g_importMacroSet, 0u);
    const MacroRecord empty{};
    EXPECT_EQ(std::memcmp(&g_macroBuf, &empty, sizeof empty), 0);
    EXPECT_EQ(Messages(), (QStringList{NotFound, NotFound, NotFound}));
    // Reading never creates the file.
    EXPECT_FALSE(QFile::exists(path));

    // The user's own list empty holds no list either (the program never writes one): told the
    // same way, as its buttons lose their macros.
    messages_.Clear();
    const QString saved = g_strMacroFile;
    // The empty file is placed where g_strMacroFile points, so it is read as the user's own list;
    // the old path is put back right after.
    g_strMacroFile = path;
    WriteText(path, QString());
    g_macroCount = 3;
    OnReadMacroList(path);
    g_strMacroFile = saved;
    EXPECT_EQ(g_macroCount, 0);
    EXPECT_EQ(Messages(), QStringList{NotFound});
}

// The user's file is there but cannot be read (here a folder, as a FIFO or a file without read
// permission would be): that is said, not shown as an empty list, and no list save puts the list
// in memory in its place, even once it can be read again; another list that cannot be read
// leaves the one shown as it is.
TEST_F(MacroFileTest, AListThatCannotBeReadIsToldAndNeverReplacedByAListSave) {
    const QString saved = g_strMacroFile;
    const std::uint8_t language = g_langSel;
    g_strMacroFile = Path("Macro_EN.dat");
    g_langSel = 1;
    // A folder at the file's path opens but cannot be read as a file.
    ASSERT_TRUE(QDir().mkdir(g_strMacroFile));
    g_macroCount = 2;
    OnReadMacroList(g_strMacroFile);
    EXPECT_EQ(g_macroCount, 0);
    // With g_langSel 1 the messages are in English and name the file by its name alone.
    EXPECT_EQ(Messages(),
              QStringList{QStringLiteral("Cannot read Macro_EN.dat, its macros are not shown!")});

    ASSERT_TRUE(QDir().rmdir(g_strMacroFile));
    const QString mine = QStringLiteral("[Macros]\r\nmacroNum=1\r\n0=065\r\n");
    WriteText(g_strMacroFile, mine);
    g_macros[0] = FullMacro(1);
    g_macroCount = 1;
    messages_.Clear();
    // The save after the failed read returns false and leaves the file untouched, though the file
    // can now be read.
    EXPECT_FALSE(OnWriteMacroList(g_strMacroFile, 1));
    EXPECT_EQ(FileText(g_strMacroFile), mine);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Cannot save Macro_EN.dat!")});

    const QString folder = Path("other.dat");
    ASSERT_TRUE(QDir().mkdir(folder));
    g_langSel = 0;
    messages_.Clear();
    OnReadMacroList(folder);
    // A failed read of another file keeps the one macro in the table; only the user's own list is
    // cleared on failure.
    EXPECT_EQ(g_macroCount, 1) << "another list that cannot be read changes nothing";
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("无法读取other.dat,其中的宏未显示!")});

    // Once read, the list is the file's and saves go as always.
    OnReadMacroList(g_strMacroFile);
    ASSERT_EQ(g_macroCount, 1);
    g_macros[0].repeatCount = 9;
    // A successful read of the user's file allows saves again.
    EXPECT_TRUE(OnWriteMacroList(g_strMacroFile, 1));
    EXPECT_NE(FileText(g_strMacroFile), mine);
    g_strMacroFile = saved;
    g_langSel = language;
}

TEST_F(MacroFileTest, ImportTakesFirstMacroOfAFile) {
    const QString path = Path("three.dat");
    WriteText(path,
              QStringLiteral("[MacrosSet]\r\n0=1\r\n[Macros]\r\nmacroNum=3\r\n0=066\r\n1=067\r\n"));
    g_macroCount = 4;
    OnReadMacro(path);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("当前文件包含多个宏,导入第一个宏!")});
    EXPECT_EQ(MacroName(g_macroBuf), QStringLiteral("B"));
    EXPECT_EQ(g_importMacroSet, 1u);
    EXPECT_EQ(g_curMacro, 2);

    // With only two user macros, index 2 names none: the selection stays.
    g_macroCount = 2;
    g_curMacro = 1;
    OnReadMacro(path);
    // The selection changes only to an index below g_macroCount.
    EXPECT_EQ(g_curMacro, 1);
}

TEST_F(MacroFileTest, ImportWithoutMacroNumStillReadsKeyZero) {
    const QString path = Path("bare.dat");
    WriteText(path, QStringLiteral("[Macros]\r\n0=068069\r\n[MacrosSet]\r\n0=3\r\n"));
    g_curMacro = 4;
    g_macroCount = 6;
    OnReadMacro(path);
    // With no macroNum key, key 0 is still read: low 68 and high 69 give 68 + 69 * 256 = 0x4544.
    EXPECT_EQ(g_macroBuf.name[0], 0x4544);
    // The MacrosSet section is found even though it comes after Macros in the file.
    EXPECT_EQ(g_importMacroSet, 3u);
    EXPECT_EQ(g_curMacro, 0);
    EXPECT_TRUE(Messages().isEmpty());
}

// A file's counters are taken from its steps, whatever it claims: a hostile count of X/Y moves
// would refuse every X/Y insert, a missing one would mis-size the body sent to the mouse.
TEST_F(MacroFileTest, EveryReaderCountsTheStepsOfEachKind) {
    MacroRecord r{};
    SetMacroName(r, QStringLiteral("hostile"));
    AddStep(r, 4, StepTypePress);
    AddStep(r, StepCodeLed, StepTypeLed0);
    AddStep(r, StepCodeMedia, StepTypeMediaPress, 0xCD);
    AddStep(r, StepCodeMedia, StepTypeMediaRelease, 0xCD);
    // The stored counters contradict the steps in both directions, to show that every reader
    // ignores them.
    r.xyCount = 65535;  // too high, and too low below
    r.wheelCount = r.dpiCount = r.gpioCount = 255;
    r.mediaCount = r.ledCount = 0;
    const QString path = Path("hostile.dat");
    WriteText(path, QStringLiteral("[Macros]\r\nmacroNum=1\r\n0=") + MacroFieldString(r) +
                        QStringLiteral("\r\n"));
    OnReadMacroList(path);
    OnReadMacro(path);
    OnReadConstMacro(path);
    for (const MacroRecord* read : {&g_macros[0], &g_macroBuf, &g_constMacros[0]}) {
        EXPECT_EQ(
            (std::array<int, 7>{read->stepCount, read->xyCount, read->wheelCount, read->dpiCount,
                                read->mediaCount, read->ledCount, read->gpioCount}),
            (std::array<int, 7>{4, 0, 0, 0, 2, 1, 0}));
    }
    // With the recounted X/Y count of 0, an X/Y insert into the read list is accepted.
    ASSERT_TRUE(InsertMacroStep(0, 1, StepCodeXyMove, StepTypeXPlusYPlus));
    EXPECT_EQ(g_macros[0].xyCount, 1);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(MacroFileTest, ReadersLogTheirProgress) {
    QTemporaryDir logDir;
    const QString logPath = logDir.filePath(QStringLiteral("log.txt"));
    // Init with an empty path ends the logging before the file is read back.
    g_LogFile.Init(logPath.toLocal8Bit());
    const QString path = Path("two.dat");
    WriteText(path, QStringLiteral("[Macros]\r\nmacroNum=2\r\n0=065\r\n1=066\r\n"));
    OnReadConstMacro(path);
    OnReadMacro(path);
    OnReadMacroList(path);
    g_LogFile.Init(QByteArray());
    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList messages;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab >= 0) {
            // Only the text after the first tab of each line is kept, so the line's leading part
            // is not compared.
            messages << line.mid(tab + 1).trimmed();
        }
    }
    // Two "In for loop!" lines, one for each of the file's two macros; the list reader logs only
    // its lowercase line.
    EXPECT_EQ(
        messages,
        (QStringList{QStringLiteral("In OnReadConstMacro"), QStringLiteral("Before for loop!"),
                     QStringLiteral("In for loop!"), QStringLiteral("In for loop!"),
                     QStringLiteral("Finish OnReadConstMacro"), QStringLiteral("In OnReadMacro!"),
                     QStringLiteral("Finish OnReadMacro!"), QStringLiteral("in OnReadMacro!")}));
}

// ---- the files that ship beside the program --------------------------------------------------

TEST_F(MacroFileTest, ShippedFilesReadAsMacroLists) {
    const QString program = QStringLiteral(ZELBO_SHIPPED_DIR);
    OnReadConstMacro(ConstMacroFilePath(program));
    // A range rather than an exact count, so the shipped constant list may grow up to the table's
    // limit.
    EXPECT_GE(g_constMacroCount, 8);
    EXPECT_LE(g_constMacroCount, 12);
    for (std::uint8_t lang : {std::uint8_t{0}, std::uint8_t{1}}) {
        for (const QString& path :
             {UserMacroFilePath(program, lang), FactoryMacroFilePath(program, lang)}) {
            // Each file is read into fresh tables, so a shipped file that held fewer macros could
            // not pass on the counts of the one before it.
            SetUp();
            OnReadMacroList(path);
            EXPECT_TRUE(Messages().isEmpty()) << path.toStdString();
            ASSERT_EQ(g_macroCount, 3) << path.toStdString();
            for (int i = 0; i < g_macroCount; ++i) {
                const MacroRecord& r = g_macros[i];
                EXPECT_FALSE(MacroName(r).isEmpty());
                EXPECT_GT(r.stepCount, 0);
                int xy = 0;
                for (int k = 0; k < r.stepCount; ++k) {
                    xy += r.stepCode[k] == StepCodeXyMove;
                }
                // The X/Y count after reading must equal the X/Y steps actually present.
                EXPECT_EQ(r.xyCount, xy);
            }
            // The text macro types h, e, l, l, o.
            const MacroRecord& hello = g_macros[1];
            EXPECT_EQ(hello.stepCode[0], 0x0B);
            // 0x0B and 0x12 are the USB HID usage codes of h and o.
            EXPECT_EQ(hello.stepCode[8], 0x12);
            EXPECT_GT(g_macros[2].xyCount, 0);
        }
    }
    // The factory list for language 1 lives under skins/INI_EN, and the user list for language 0
    // is Macro_CN.dat beside the program.
    EXPECT_TRUE(FactoryMacroFilePath(QStringLiteral("/p"), 1)
                    .endsWith(QStringLiteral("/skins/INI_EN/defMacro.dat")));
    EXPECT_EQ(UserMacroFilePath(QStringLiteral("/p"), 0), QStringLiteral("/p/Macro_CN.dat"));
    EXPECT_EQ(ConstMacroFilePath(QStringLiteral("/p")), QStringLiteral("/p/constMacro.dat"));
}

}  // namespace
