/*
 * Checks how PrepareConfigIni treats config.ini at start: a valid file is used untouched, a
 * refused one is moved aside under a time-stamped name and replaced by the shipped file, and one
 * that cannot be read or moved is left in place while the shipped settings serve reads. Each test
 * writes bytes into a fresh INI_CFG folder of a temporary directory, calls PrepareConfigIni with
 * the fixed moment Now, then compares the outcome, the fault, the files left in the folder and,
 * through StartupConfigMessage, the text shown to the user. Messages are captured by a recording
 * service installed for each test.
 */
#include "profile/startup_config.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/ini.h"
#include "platform/message_service.h"
#include "profile/config_store.h"
#include "profile/profile_settings.h"
#include "profile/save_failures.h"
#include "support/ordinary_user.h"
#include "support/qstring_print.h"

namespace {

// Set-aside names carry this moment as a stamp, so the tests can spell those names out exactly.
const QDateTime Now(QDate(2025, 1, 2), QTime(3, 4, 5));

class StartupConfigTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.filePath(QStringLiteral("INI_CFG"));
        ASSERT_TRUE(QDir().mkdir(folder_));
        path_ = folder_ + QStringLiteral("/config.ini");
        shipped_ = ShippedConfigIni();
        ASSERT_FALSE(shipped_.isEmpty());
        // The recording service is installed here and the previous one is restored in TearDown, so
        // save failures are captured instead of shown.
        previous_ = platform::SetMessageService(&messages_);
    }
    void TearDown() override {
        SetConfigStandIn(QString(), QByteArray());
        platform::SetMessageService(previous_);
    }
    static bool Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // True only when the file opened and every byte was written.
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(bytes) == bytes.size();
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList Files() const {
        // System entries are listed too, so a dangling link left in the folder still shows up in
        // the comparison.
        return QDir(folder_).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }
    // The shipped file with one value changed.
    QByteArray ShippedWith(const char* from, const char* to) const {
        // Works on a copy, so shipped_ keeps the shipped text; every occurrence of from is
        // replaced.
        return QByteArray(shipped_).replace(from, to);
    }

    QTemporaryDir dir_;
    QString folder_;
    QString path_;
    QByteArray shipped_;
    platform::RecordingMessageService messages_;
    platform::MessageService* previous_ = nullptr;
};

TEST_F(StartupConfigTest, TheShippedFileAndEveryValueAtTheEndsOfItsRangesPass) {
    ASSERT_TRUE(Write(path_, shipped_));
    EXPECT_EQ(PrepareConfigIni(path_, Now).outcome, StartupConfig::Outcome::Used);
    // The shipped file also passes the factory section check: no fault is returned.
    EXPECT_FALSE(CheckFactorySections(path_).has_value());
    // As the Windows program writes it: UTF-16 LE.
    QByteArray utf16le("\xFF\xFE", 2);
    // A byte followed by a zero byte is the UTF-16 LE form of the ASCII shipped text, after the
    // BOM.
    for (char c : shipped_) {
        utf16le.append(c);
        utf16le.append('\0');
    }
    ASSERT_TRUE(Write(path_, utf16le));
    EXPECT_EQ(PrepareConfigIni(path_, Now).outcome, StartupConfig::Outcome::Used);
    // An accepted file is not rewritten: its encoding stays as it was.
    EXPECT_EQ(Read(path_), utf16le);
    // Each value sits at one end of its range, e.g. CurConfig=4 or DPI_SET5=0.
    const QByteArray ends = ShippedWith("CurConfig=1", "CurConfig=4")
                                .replace("LANG_SEL=1", "LANG_SEL=77")
                                .replace("FIRE_TIME=50", "FIRE_TIME=300")
                                .replace("DPI_SET5=11", "DPI_SET5=0")
                                .replace("K6=16", "K6=148");
    ASSERT_TRUE(Write(path_, ends));
    const StartupConfig result = PrepareConfigIni(path_, Now);
    EXPECT_EQ(result.outcome, StartupConfig::Outcome::Used)
        << result.fault->Describe().toStdString();
    EXPECT_EQ(Read(path_), ends);
    // No set-aside file is made for an accepted file.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("config.ini")});
}

// Values each in range that the window never makes together: no left click, no DPI level. The
// all-zero file is what a missing config.ini once became. A current level that is off is the
// program's own (its DPI button saves against unsaved enable flags) and a CurConfig out of range
// names only the profile shown first: neither is set aside.
TEST_F(StartupConfigTest, AProfileTheWindowCouldNeverMakeIsSetAsideButACurConfigOutOfRangeIsNot) {
    // Applies a regular expression to the file's text; the Latin-1 round trip keeps every byte.
    const auto replaced = [](const QByteArray& text, const char* pattern, const char* with) {
        return QString::fromLatin1(text)
            .replace(QRegularExpression(QString::fromLatin1(pattern)), QString::fromLatin1(with))
            .toLatin1();
    };
    // Every value becomes 0, LANG_SEL included.
    const QByteArray allZero = replaced(shipped_, "=\\d+", "=0");
    // Only the K0 right after the [Config2] header changes, from 1 to 2.
    const QByteArray noLeftClick = ShippedWith("[Config2]\r\nK0=1\r\n", "[Config2]\r\nK0=2\r\n");
    // The back-reference keeps each level's number, so every enabled level is turned off.
    const QByteArray noLevel = replaced(shipped_, "DPI_SET_EN(\\d)=1", "DPI_SET_EN\\1=0");
    const QByteArray levelOff = ShippedWith("DPI_SET_EN2=1", "DPI_SET_EN2=0");
    const std::vector<std::pair<QByteArray, QString>> refused = {
        {allZero, QStringLiteral("[Config1] K0..K6 hold no left click")},
        {noLeftClick, QStringLiteral("[Config2] K0..K6 hold no left click")},
        {noLevel, QStringLiteral("[Config1] DPI_SET_EN0..5 enable no DPI level")},
    };
    for (const auto& [bytes, fault] : refused) {
        SCOPED_TRACE(fault.toStdString());
        ASSERT_TRUE(Write(path_, bytes));
        const StartupConfig result = PrepareConfigIni(path_, Now);
        EXPECT_EQ(result.outcome, StartupConfig::Outcome::Replaced);
        ASSERT_TRUE(result.fault);
        EXPECT_EQ(result.fault->Describe(), fault);
        // The replacement is the shipped file apart from the language: the all-zero file's
        // LANG_SEL=0 is carried over. For the other two files LANG_SEL is already 1, so the
        // replace does nothing.
        EXPECT_EQ(Read(path_).replace("LANG_SEL=0", "LANG_SEL=1"), shipped_);
        // The refused file is kept byte for byte.
        EXPECT_EQ(Read(result.setAsidePath), bytes);
    }
    Write(path_, noLeftClick);
    // Language 1 gives English text that names the place of the fault.
    EXPECT_TRUE(StartupConfigMessage(PrepareConfigIni(path_, Now), 1)
                    .startsWith(QStringLiteral("config.ini cannot be used (Config2 K0..K6), ")));

    // CurConfig names only the profile shown first: out of range it selects profile 1.
    for (const char* curConfig :
         {"CurConfig=5", "CurConfig=0", "CurConfig=-3", "CurConfig=x", "level off"}) {
        SCOPED_TRACE(curConfig);
        // "level off" is a marker for the levelOff file, not a CurConfig value to put in.
        const QByteArray bytes = std::string_view(curConfig) == "level off"
                                     ? levelOff
                                     : ShippedWith("CurConfig=1", curConfig);
        ASSERT_TRUE(Write(path_, bytes));
        EXPECT_EQ(PrepareConfigIni(path_, Now).outcome, StartupConfig::Outcome::Used);
        // None of these files is rewritten.
        EXPECT_EQ(Read(path_), bytes);
    }
}

TEST_F(StartupConfigTest, TheSetAsideNameReplacesNothingAndALinkToNothingIsKept) {
    // This is the name the Now stamp would give, taken beforehand so the next set-aside must avoid
    // it.
    const QString taken = path_ + QStringLiteral(".bad-20250102-030405");
    ASSERT_TRUE(Write(taken, "an earlier one"));
    const QByteArray bad = ShippedWith("USB_SPEED=2", "USB_SPEED=8");
    ASSERT_TRUE(Write(path_, bad));
    StartupConfig result = PrepareConfigIni(path_, Now);
    EXPECT_EQ(result.outcome, StartupConfig::Outcome::Replaced);
    // With the plain name taken, "-2" is added rather than overwriting the earlier file.
    EXPECT_EQ(result.setAsidePath, taken + QStringLiteral("-2"));
    EXPECT_EQ(result.fault->Where(), QStringLiteral("Config1 USB_SPEED"));
    EXPECT_EQ(Read(taken), "an earlier one");
    EXPECT_EQ(Read(result.setAsidePath), bad);
    EXPECT_EQ(Read(path_), shipped_);
    EXPECT_EQ(
        StartupConfigMessage(result, 1),
        QStringLiteral("config.ini cannot be used (Config1 USB_SPEED), the default settings "
                       "are restored! Your file was kept as config.ini.bad-20250102-030405-2"));

    ASSERT_TRUE(QFile::remove(path_));
    // config.ini is now a dangling link.
    ASSERT_EQ(::symlink("/nonexistent/config.ini", QFile::encodeName(path_).constData()), 0);
    result = PrepareConfigIni(path_, Now);
    EXPECT_EQ(result.outcome, StartupConfig::Outcome::Replaced);
    // The link itself is moved aside, and "-3" follows because "-2" is taken.
    EXPECT_EQ(result.setAsidePath, taken + QStringLiteral("-3"));
    EXPECT_EQ(QFileInfo(result.setAsidePath).symLinkTarget(),
              QStringLiteral("/nonexistent/config.ini"));
    EXPECT_EQ(Read(path_), shipped_);
}

TEST_F(StartupConfigTest, TheSameBadFileIsSetAsideOnceHoweverOftenItComesBack) {
    const QByteArray bad = ShippedWith("USB_SPEED=2", "USB_SPEED=8");
    ASSERT_TRUE(Write(path_, bad));
    const StartupConfig first = PrepareConfigIni(path_, Now);
    ASSERT_TRUE(Write(path_, bad));
    // A minute later the stamp would differ, yet the earlier set-aside copy is named again.
    const StartupConfig second = PrepareConfigIni(path_, Now.addSecs(60));
    EXPECT_EQ(second.outcome, StartupConfig::Outcome::Replaced);
    EXPECT_EQ(second.setAsidePath, first.setAsidePath);
    // Only two files remain: the second copy of the same bad file was not set aside again.
    EXPECT_EQ(Files(), QStringList({QStringLiteral("config.ini"),
                                    QStringLiteral("config.ini.bad-20250102-030405")}));
    EXPECT_EQ(Read(path_), shipped_);
    EXPECT_TRUE(StartupConfigMessage(second, 1).endsWith(
        QStringLiteral("Your file was kept as config.ini.bad-20250102-030405")));
}

// Run as root on a user's folder (here nobody's), the shipped file that takes a refused one's
// place, and a folder made for it, are the user's: their own next run saves as before. The
// refused file set aside keeps its owner: it is theirs, moved, never copied.
TEST_F(StartupConfigTest, ARunAsRootLeavesTheShippedFileToTheFoldersOwner) {
    using testing_support::HandedOverOwner;
    using testing_support::OwnerOf;
    ASSERT_TRUE(Write(path_, ShippedWith("USB_SPEED=2", "USB_SPEED=8")));
    // Under root this gives the folder to the ordinary user; otherwise it does nothing.
    ASSERT_TRUE(testing_support::HandOverToOrdinaryUser(dir_.path()));
    const StartupConfig refused = PrepareConfigIni(path_, Now);
    ASSERT_EQ(refused.outcome, StartupConfig::Outcome::Replaced);
    EXPECT_EQ(OwnerOf(path_), HandedOverOwner());
    EXPECT_EQ(OwnerOf(refused.setAsidePath), HandedOverOwner());
    // With the folder gone, the next preparation makes it again, with the shipped file inside.
    ASSERT_TRUE(QDir(folder_).removeRecursively());
    EXPECT_EQ(PrepareConfigIni(path_, Now).outcome, StartupConfig::Outcome::Replaced);
    EXPECT_EQ(OwnerOf(folder_), HandedOverOwner());
    // As that user, reading the settings and saving one changed value must succeed with no
    // message.
    testing_support::RunAsOrdinaryUser([&] {
        ReadInitSection(path_);
        OnReadConfig(path_, g_curConfig, false);
        g_fireTime = 70;
        EXPECT_TRUE(SaveAllConfigs(path_, 1));
        EXPECT_TRUE(messages_.Messages().isEmpty());
    });
}

// An ordinary user, whom permissions bind: a file without read permission, and one in a folder
// that may not be changed, are left alone; the shipped settings (in the file's own language where
// it could be read) serve the reads, and its saves fail and say so.
TEST_F(StartupConfigTest, AFileThatCannotBeReadOrMovedIsLeftAloneAndTheShippedSettingsServe) {
    // The file's language is 0 and FIRE_TIME is out of range.
    const QByteArray bad =
        ShippedWith("LANG_SEL=1", "LANG_SEL=0").replace("FIRE_TIME=50", "FIRE_TIME=-1");
    ASSERT_TRUE(Write(path_, bad));
    ASSERT_TRUE(testing_support::HandOverToOrdinaryUser(dir_.path()));
    testing_support::RunAsOrdinaryUser([&] {
        // The first round takes away even read permission; both rounds make the folder
        // unchangeable (0500), so nothing can be moved aside.
        for (const bool readable : {false, true}) {
            SCOPED_TRACE(readable);
            ForgetToldSaveFailures();  // each round is a start of its own
            ASSERT_TRUE(
                QFile::setPermissions(path_, readable ? QFile::ReadOwner : QFile::Permissions()));
            ASSERT_EQ(::chmod(QFile::encodeName(folder_).constData(), 0500), 0);
            const StartupConfig result = PrepareConfigIni(path_, Now);
            EXPECT_EQ(result.outcome, StartupConfig::Outcome::LeftAlone);
            EXPECT_EQ(result.fault->kind,
                      readable ? ConfigFault::Kind::BadValue : ConfigFault::Kind::Unreadable);
            EXPECT_EQ(result.fault->Describe(),
                      readable ? QStringLiteral("[Config1] FIRE_TIME=-1 is out of range")
                               : QStringLiteral("it cannot be read (Permission denied)"));
            // Nothing was set aside in the unchangeable folder.
            EXPECT_EQ(Files(), QStringList{QStringLiteral("config.ini")});

            // Zeroed first, so the 50 below shows that the shipped value was read.
            g_fireTime = 0;
            ReadInitSection(path_);
            OnReadConfig(path_, g_curConfig, false);
            EXPECT_EQ(g_fireTime, 50u);
            EXPECT_EQ(KeyFunc[0][0], 1);
            // The file's own language is kept only when the file could be read.
            EXPECT_EQ(g_langSel, readable ? 0 : 1);
            EXPECT_EQ(StartupConfigMessage(result, g_langSel),
                      readable
                          ? QStringLiteral("config.ini无法使用(Config1 FIRE_TIME),已使用默认设置,"
                                           "更改无法保存!")
                          : QStringLiteral("config.ini cannot be read, the default settings "
                                           "are used and changes cannot be saved!"));
            // Even with the folder writable again, saving over a left-alone file fails and reports
            // exactly once.
            ASSERT_EQ(::chmod(QFile::encodeName(folder_).constData(), 0700), 0);
            messages_.Clear();
            EXPECT_FALSE(SaveAllConfigs(path_, 1));
            EXPECT_EQ(messages_.Messages().size(), 1);
        }
    });
}

}  // namespace
