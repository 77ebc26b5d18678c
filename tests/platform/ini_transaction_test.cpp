// Many writes to one file as one transaction: the same bytes as the writes one by one, one
// replacement of the file, and a crash in the middle leaves the old file or the new one. Writes
// to two files as one (the macro list with config.ini): both files or neither, whatever fails
// and wherever a kill lands, and a start finishes a cut save only over what it was cut from.
#include "platform/ini.h"
#include "platform/ini_leftovers.h"

#include "ini_test_files.h"
#include "support/file_replace_counter.h"
#include "support/full_disk.h"
#include "support/killed_writer.h"
#include "support/ordinary_user.h"
#include "support/qstring_print.h"

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <vector>

namespace {

using platform::GetPrivateProfileString;
using platform::ProfileWrite;
using platform::WritePrivateProfileString;
using platform::WritePrivateProfileStrings;
using testing_support::FileReplaceCounter;

ProfileWrite Set(const char* section, const char* key, const QString& value) {
    return {QString::fromUtf8(section), QString::fromUtf8(key), value};
}

// Every kind of write in one list: replaced values (also with quotes, blanks, non-ASCII text and
// line breaks that make new lines), values written twice, new keys, new sections, names in
// another case or with spaces, and deletions.
const std::vector<ProfileWrite>& MixedWrites() {
    static const std::vector<ProfileWrite> writes = {
        Set("Config1", "K0", QStringLiteral("40")),
        Set("Config1", "FIRE_TIME", QStringLiteral("300")),
        Set("config1", "k1", QStringLiteral("2")),  // as the file holds it
        Set("Config1", "NEW_KEY", QStringLiteral("7")),
        Set("Config2", "K0", QStringLiteral("\"5\"")),
        Set("Config2", "K0", QStringLiteral("5")),  // reads as what the quotes held
        Set(" Config2 ", " K1 ", QStringLiteral("  spaced  ")),
        Set("Config1", "DPI_LEVEL", QStringLiteral("a\tb")),
        Set("Config1", "DPI_LEVEL", QStringLiteral("3")),
        Set("Config1", "LED_TYPE", QStringLiteral("é中")),
        Set("Config1", "LED_TYPE", QStringLiteral("1")),
        Set("Config3", "K6", QStringLiteral("x\r\nINJECTED=1")),
        Set("Config3", "INJECTED", QStringLiteral("2")),
        Set("Config1", "FIRE_TIME", QStringLiteral("")),
        {QStringLiteral("Config1"), QStringLiteral("K1"), std::nullopt},
        {QStringLiteral("Config1"), QStringLiteral("NO_SUCH_KEY"), std::nullopt},
        {QStringLiteral("Gone"), std::nullopt, std::nullopt},
        Set("Config4", "K0", QStringLiteral("9")),
    };
    return writes;
}

const QByteArray Crlf =
    "; profiles\r\n[Init]\r\nCurConfig=1\r\n[Config1]\r\nK0=1\r\n  fire_time = 50 \r\n"
    "k1=\"2\"\r\nDPI_LEVEL=2\r\nLED_TYPE=0\r\n; end of profile 1\r\n\r\n[Gone]\r\na=1\r\n"
    "[CONFIG1]\r\nK0=shadowed\r\n";

class IniTransaction : public IniFileTest {
protected:
    // The writes one by one, each through a file the program has never seen, so each starts
    // from what is on the disk. Returns the bytes they leave (or "<missing>").
    QByteArray OneByOne(const QByteArray* start, const std::vector<ProfileWrite>& writes) {
        QByteArray bytes = start ? *start : QByteArray();
        bool exists = start != nullptr;
        for (std::size_t i = 0; i < writes.size(); ++i) {
            const QString path = PathOf(QStringLiteral("step%1.ini").arg(i));
            if (exists) {
                Make(bytes, QStringLiteral("step%1.ini").arg(i));
            }
            EXPECT_TRUE(
                WritePrivateProfileString(writes[i].section, writes[i].key, writes[i].value, path));
            bytes = Bytes(path);
            exists = bytes != "<missing>";
        }
        return exists ? bytes : QByteArray("<missing>");
    }
};

TEST_F(IniTransaction, LeavesTheBytesOfTheWritesOneByOne) {
    const std::vector<std::pair<const char*, std::optional<QByteArray>>> starts = {
        {"missing file", std::nullopt},
        {"empty file", QByteArray()},
        {"CRLF file with comments and a second copy of a section", Crlf},
        {"LF file without a last line break",
         "[Config1]\nK0=1\nFIRE_TIME=50\n[Config2]\nK0=3\nK1=4"},
        {"UTF-16 file", Utf16File(Crlf)},
        {"UTF-8 file with a BOM", "\xEF\xBB\xBF" + Crlf},
        {"only lines before any section", "loose=1\r\n;x\r\n"},
    };
    for (const auto& [what, start] : starts) {
        SCOPED_TRACE(what);
        const QByteArray expected = OneByOne(start ? &*start : nullptr, MixedWrites());
        const QString path = PathOf(QStringLiteral("batch.ini"));
        QFile::remove(path);
        if (start) {
            Make(*start, QStringLiteral("batch.ini"));
        }
        EXPECT_TRUE(WritePrivateProfileStrings(MixedWrites(), path));
        EXPECT_EQ(Bytes(path), expected);
    }
}

TEST_F(IniTransaction, ReplacesTheFileOnceAndOnlyWhenItChanges) {
    const QString path = Make(Crlf);
    FileReplaceCounter replaced(path);
    std::vector<ProfileWrite> writes;
    for (int i = 0; i < 50; ++i) {
        writes.push_back(Set("Config1", "K0", QString::number(i)));
        writes.push_back(Set("Config5", qPrintable(QStringLiteral("K%1").arg(i)), "1"));
    }
    ASSERT_TRUE(WritePrivateProfileStrings(writes, path));
    EXPECT_EQ(replaced.Take(), 1);
    EXPECT_EQ(GetPrivateProfileString("Config1", "K0", "", 9, path), "49");
    ASSERT_TRUE(WritePrivateProfileStrings(writes, path));  // all as they stand
    ASSERT_TRUE(WritePrivateProfileStrings(
        std::vector{Set("Config1", "K0", "7"), Set("Config1", "K0", "49")}, path));
    EXPECT_EQ(replaced.Take(), 0);
}

// inotify_init1 where the user's inotify instances are used up.
int NoInotify(int /*flags*/) {
    errno = EMFILE;
    return -1;
}

// Where inotify cannot be set up (as when the user's inotify instances are used up), the counter
// fails the test with the reason instead of counting 0.
TEST_F(IniTransaction, AReplaceCounterThatCannotWatchFailsTheTestSayingWhy) {
    const QString path = Make(Crlf);
    int counted = 0;
    EXPECT_NONFATAL_FAILURE(counted = FileReplaceCounter(path, NoInotify).Take(),
                            "inotify_init1 failed with errno 24");
    EXPECT_EQ(counted, -1);
}

// A process killed at any moment of its saves leaves one of the two complete files.
TEST_F(IniTransaction, AKilledWriterLeavesTheOldOrTheNewFile) {
    std::vector<ProfileWrite> toOnes;
    std::vector<ProfileWrite> toTwos;
    for (int s = 1; s <= 4; ++s) {
        for (int k = 0; k < 47; ++k) {
            const QString section = QStringLiteral("Config%1").arg(s);
            const QString key = QStringLiteral("KEY%1").arg(k);
            toOnes.push_back({section, key, QStringLiteral("1")});
            toTwos.push_back({section, key, QStringLiteral("22")});
        }
    }
    const QString path = PathOf(QStringLiteral("config.ini"));
    ASSERT_TRUE(WritePrivateProfileStrings(toTwos, path));
    const QByteArray twos = Bytes(path);
    ASSERT_TRUE(WritePrivateProfileStrings(toOnes, path));
    const QByteArray ones = Bytes(path);

    testing_support::KillWriterRepeatedly(
        20, [&](int i) { WritePrivateProfileStrings(i % 2 == 0 ? toTwos : toOnes, path); },
        [&](int round) {
            const QByteArray left = Bytes(path);
            ASSERT_TRUE(left == ones || left == twos) << "round " << round << ": " << left.size();
        });
}

// ---- files saved together -------------------------------------------------------------------

// The file system as the pair tests need it: renames onto a path ending in failOnto, and every
// rename from call failFrom on, fail with an I/O error (as onto an append-only or bind-mounted
// file); the process ends before or after rename endAt, as a kill there. Syncs and renames are
// logged.
struct Steps {
    int endAt = -1;
    bool endAfter = false;
    QByteArray failOnto;
    int failFrom = 1000;
    int calls = 0;
    QByteArrayList log;
};
Steps g_steps;

// Renames that fail onto failOnto, and a kill at rename step / 2: before it, or for odd steps
// right after it.
void Steer(int step, const QByteArray& failOnto) {
    g_steps = {};
    g_steps.endAt = step / 2;
    g_steps.endAfter = step % 2 == 1;
    g_steps.failOnto = failOnto;
}

int SteppedRename(const char* from, const char* to) {
    const int call = g_steps.calls++;
    g_steps.log.append(QByteArray("rename ") + from);
    if (call == g_steps.endAt && !g_steps.endAfter) {
        ::_exit(0);
    }
    if (call >= g_steps.failFrom ||
        (!g_steps.failOnto.isEmpty() && QByteArray(to).endsWith(g_steps.failOnto))) {
        errno = EIO;
        return -1;
    }
    const int result = ::rename(from, to);
    if (call == g_steps.endAt) {
        ::_exit(0);
    }
    return result;
}

int LoggedSync(int fd) {
    const QString open = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    g_steps.log.append("sync " + QFile::encodeName(open));
    return ::fsync(fd);
}

const QByteArray OldList = "[Macros]\r\nmacroNum=2\r\n";
const QByteArray NewList = "[Macros]\r\nmacroNum=1\r\n";
const QByteArray OldConfig = "[Config1]\r\nK0=52\r\n";
const QByteArray NewConfig = "[Config1]\r\nK0=51\r\n";
const QByteArray Old = OldList + '|' + OldConfig;
const QByteArray New = NewList + '|' + NewConfig;

// A program folder with a list and, two folders down, config.ini with the commit mark beside it.
class SavedTogether : public IniFileTest {
protected:
    void SetUp() override {
        Root(QStringLiteral("program"));
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("program/skins/cfg")));
        Put(&OldList, OldConfig);
        g_steps = {};
        platform::SetRenameCallForTests(SteppedRename);
    }
    void TearDown() override {
        platform::SetRenameCallForTests(nullptr);
        platform::SetSyncCallForTests(nullptr);
    }
    void Root(const QString& name) {
        list_ = PathOf(name + QStringLiteral("/list.dat"));
        config_ = PathOf(name + QStringLiteral("/skins/cfg/config.ini"));
    }
    QString Mark() const { return config_ + QStringLiteral(".zelbo-pair"); }
    void Put(const QByteArray* list, const QByteArray& config) {
        QFile::remove(list_);
        if (list != nullptr) {
            Make(*list, QStringLiteral("program/list.dat"));
        }
        Make(config, QStringLiteral("program/skins/cfg/config.ini"));
    }
    // A mark as the earlier version wrote it: each copy's and file's absolute path.
    void PutEarlierMark(const QStringList& paths) {
        QByteArray mark;
        for (const QString& path : paths) {
            mark += QFile::encodeName(path) + '\0';
        }
        Make(mark + "complete", QStringLiteral("program/skins/cfg/config.ini.zelbo-pair"));
    }
    std::vector<platform::WriteResult> Save() {
        const ProfileWrite list = Set("Macros", "macroNum", "1");
        const ProfileWrite keys = Set("Config1", "K0", "51");
        const platform::FileWrites files[] = {{list_, std::span(&list, 1)},
                                              {config_, std::span(&keys, 1)}};
        return platform::WriteProfileStringsTogether(files);
    }
    void SaveCutBetweenTheRenames() {
        testing_support::RunUntilKilled([this] {
            platform::SetBetweenRenamesForTests([] { ::_exit(0); });
            Save();
        });
    }
    QByteArray Both() const { return Bytes(list_) + '|' + Bytes(config_); }
    // Copies, kept files and marks: whatever stands beside the two files.
    QStringList Stray() const {
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        QStringList stray =
            QFileInfo(list_).dir().entryList(all) + QFileInfo(config_).dir().entryList(all);
        for (const char* own : {"list.dat", "skins", "config.ini"}) {
            stray.removeOne(QString::fromLatin1(own));
        }
        return stray;
    }
    // What start-up does: finish, then remove the leftover copies unless a mark stands.
    platform::InterruptedReplace Start() const {
        platform::InterruptedReplace done = platform::FinishInterruptedReplace(config_);
        if (!done.marksStand) {
            platform::RemoveLeftoverCopies(config_);
            platform::RemoveLeftoverCopies(list_);
        }
        return done;
    }

    QString list_;
    QString config_;
};

// The copies, the list's kept old content and the mark are synced before a rename counts on
// them: a crash after it never finds an empty or torn file in the place of one.
TEST_F(SavedTogether, EveryFileIsOnDiskBeforeARenameCountsOnIt) {
    platform::SetSyncCallForTests(LoggedSync);
    ASSERT_TRUE(WritePrivateProfileString("Config1", QStringLiteral("K1"), "2", config_));
    Save();
    g_steps.failOnto = "config.ini";
    Put(&OldList, OldConfig);
    Save();  // puts the list back from its kept copy
    const QByteArrayList& log = g_steps.log;
    std::vector<qsizetype> renames;
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log[i].startsWith("rename ")) {
            renames.push_back(i);
            EXPECT_TRUE(log.mid(0, i).contains("sync " + log[i].mid(7))) << log[i].toStdString();
        }
    }
    ASSERT_EQ(renames.size(), 6u) << log.join('\n').toStdString();
    EXPECT_LT(log.indexOf("sync " + QFile::encodeName(Mark())), renames[1]);
}

TEST_F(SavedTogether, BothFilesAreWrittenOrNeitherAndEachIsToldAsItIs) {
    // A disk that fills up every few bytes along the copies, the list's kept copy and the mark.
    for (std::size_t room = 0;; room += 5) {
        Put(&OldList, OldConfig);
        std::vector<platform::WriteResult> results;
        {
            const testing_support::FullDisk full(room);
            results = Save();
        }
        ASSERT_EQ(Stray(), QStringList()) << room;
        if (results[0].ok && results[1].ok) {
            EXPECT_EQ(Both(), New);
            EXPECT_GT(room, 300u);
            break;
        }
        ASSERT_EQ(Both(), Old) << room;
        ASSERT_TRUE(results[0].reason == "No space left on device" ||
                    results[1].reason == "No space left on device")
            << room;
    }

    // config.ini cannot be renamed over: the list is put back (a new one removed), and each file
    // is said as it is.
    g_steps.failOnto = "config.ini";
    for (const QByteArray* list : {&OldList, static_cast<const QByteArray*>(nullptr)}) {
        Put(list, OldConfig);
        const std::vector<platform::WriteResult> results = Save();
        EXPECT_EQ(Both(), (list ? OldList : "<missing>") + '|' + OldConfig);
        EXPECT_EQ(Stray(), QStringList());
        EXPECT_EQ(results[1].reason, "Input/output error");
        EXPECT_FALSE(results[0].written);
        EXPECT_EQ(results[0].reason, "not written, as config.ini could not be written with it");
    }

    // Nor can the list be put back: it is written and said so, and the next start completes both.
    Put(&OldList, OldConfig);
    g_steps.failFrom = g_steps.calls + 1;
    const std::vector<platform::WriteResult> results = Save();
    EXPECT_TRUE(results[0].ok && results[0].written);
    EXPECT_EQ(results[1].reason,
              "Input/output error, and list.dat, written before it, could not be put back "
              "(Input/output error): the next start completes the save");
    g_steps = {};
    EXPECT_EQ(Start().finished, 1);
    EXPECT_EQ(Both(), New);
    EXPECT_EQ(Stray(), QStringList());
}

// A kill at each rename of a save (before it, or right after), then at each rename of the next
// start, then a start to the end: both files old or both new, and nothing left beside them. When
// config.ini cannot be renamed over, the save and each start put the list back.
TEST_F(SavedTogether, AKillAtEveryStepOfASaveOrOfTheNextStartLeavesBothOldOrBothNew) {
    for (const QByteArray failOnto : {"", "config.ini"}) {
        for (int save = 0; save < 6; ++save) {  // three renames at most: two and a put back
            for (int start = 0; start < 4; ++start) {
                SCOPED_TRACE(testing::Message() << failOnto.constData() << " save step " << save
                                                << ", start step " << start);
                Put(&OldList, OldConfig);
                testing_support::RunUntilKilled([&] { Steer(save, failOnto), Save(); });
                testing_support::RunUntilKilled([&] { Steer(start, failOnto), Start(); });
                Steer(-2, failOnto);
                Start();
                EXPECT_TRUE(Both() == Old || (Both() == New && failOnto.isEmpty()))
                    << Both().toStdString();
                ASSERT_EQ(Stray(), QStringList());
            }
        }
    }
}

TEST_F(SavedTogether, AStartFinishesACutSaveOnlyOverWhatItWasCutFrom) {
    // A mark of the earlier form, without hashes: finished while neither file has changed since
    // it was written, by the files' times.
    for (const bool restored : {false, true}) {
        Put(&NewList, OldConfig);
        const QString copy =
            Make(NewConfig, QStringLiteral("program/skins/cfg/config.ini.zelbo-tmp-AbC123"));
        PutEarlierMark({list_ + QStringLiteral(".zelbo-tmp-XyZ789"), list_, copy, config_});
        if (restored) {
            const auto setBack = [](const QString& path, int seconds) {
                const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - seconds, 0}};
                return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
            };
            ASSERT_TRUE(setBack(list_, 120) && setBack(Mark(), 60));
            Make(OldConfig, QStringLiteral("program/skins/cfg/config.ini"));
        }
        EXPECT_EQ(Start().finished, restored ? 0 : 1);
        EXPECT_EQ(Bytes(config_), restored ? OldConfig : NewConfig);
        EXPECT_EQ(Stray(), QStringList());
    }

    const QString finished =
        QStringLiteral("Finished an interrupted save of list.dat and config.ini");
    const QString notFinished =
        QStringLiteral("An interrupted save of list.dat and config.ini is not finished, as ");
    const QString stays = QStringLiteral(": every file stays as it is");
    const std::vector<std::tuple<const char*, std::function<void()>, QByteArray, QString>> cases = {
        {"nothing changed", [] {}, New, finished},
        {"config.ini saved later",
         [&] { WritePrivateProfileString("Config1", QStringLiteral("DPI_LEVEL"), "0", config_); },
         NewList + '|' + OldConfig + "DPI_LEVEL=0\r\n",
         notFinished + "config.ini has changed since the save" + stays},
        {"both restored from a backup", [&] { Put(&OldList, OldConfig); }, Old,
         notFinished + "list.dat is not what the save put there" + stays},
        {"the folder moved",
         [&] {
             ASSERT_TRUE(
                 QDir(dir_.path()).rename(QStringLiteral("program"), QStringLiteral("moved")));
             Root(QStringLiteral("moved"));
         },
         New, finished},
    };
    for (const auto& [what, after, both, note] : cases) {
        SCOPED_TRACE(what);
        Put(&OldList, OldConfig);
        SaveCutBetweenTheRenames();
        after();
        const platform::InterruptedReplace done = Start();
        EXPECT_EQ(done.notes.join(u'|'), note);
        EXPECT_EQ(done.finished, note == finished ? 1 : 0);
        EXPECT_EQ(Both(), both);
        EXPECT_EQ(Stray(), QStringList());
    }
}

// The mark of a run as root is the folder's owner's, who starts the program next. A mark the
// user cannot read (an older version's run as root left it root's, mode 0600) is set aside, every
// leftover copy stays while it stands (it may name them), and no save waits on it.
TEST_F(SavedTogether, AMarkIsTheFoldersOwnersAndOneTheUserCannotReadIsSetAside) {
    const bool root = ::geteuid() == 0;
    ASSERT_TRUE(testing_support::HandOverToOrdinaryUser(dir_.path()));
    SaveCutBetweenTheRenames();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Mark()).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, root ? testing_support::OrdinaryUserId() : ::geteuid());
    testing_support::RunAsOrdinaryUser([&] {
        EXPECT_EQ(Start().finished, 1);
        EXPECT_EQ(Both(), New);
    });

    const QString copy =
        Make(NewConfig, QStringLiteral("program/skins/cfg/config.ini.zelbo-tmp-AbC123"));
    ASSERT_TRUE(testing_support::HandOverToOrdinaryUser(copy));
    PutEarlierMark({copy, config_});
    ASSERT_TRUE(QFile::setPermissions(
        Mark(), root ? QFile::ReadOwner | QFile::WriteOwner : QFile::Permissions()));
    testing_support::RunAsOrdinaryUser([&] {
        Put(&OldList, OldConfig);
        const platform::InterruptedReplace done = Start();
        EXPECT_TRUE(done.marksStand);
        EXPECT_TRUE(done.notes.value(0).startsWith(
            "The commit mark " + Mark() +
            " of an interrupted save cannot be used (Permission denied); set aside as " + Mark() +
            "-aside-"))
            << done.notes.join(u'|').toStdString();
        const std::vector<platform::WriteResult> results = Save();
        EXPECT_TRUE(results[0].ok && results[1].ok);
        EXPECT_EQ(Both(), New);
        EXPECT_TRUE(Start().marksStand);
        EXPECT_EQ(Bytes(copy), NewConfig);
    });
    if (!root) {
        return;
    }
    // A cut save whose config.ini the user has since made a link to a file of root's, in a folder
    // anyone may add to, with the copy beside it: a run as root finishes nothing through it.
    QFile::remove(Mark());
    QFile::remove(copy);
    for (const QString& aside : QDir(QFileInfo(config_).path()).entryList({"*-aside-*"})) {
        QFile::remove(QFileInfo(config_).dir().filePath(aside));
    }
    Put(&OldList, OldConfig);
    SaveCutBetweenTheRenames();
    const QString shared = PathOf(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared) &&
                ::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    const QString rootsFile = shared + QStringLiteral("/config.ini");
    const QStringList copies = QFileInfo(config_).dir().entryList({"config.ini.zelbo-tmp-*"});
    ASSERT_EQ(copies.size(), 1);
    ASSERT_TRUE(
        QFile::rename(config_, rootsFile) &&
        QFile::rename(QFileInfo(config_).dir().filePath(copies[0]), shared + u'/' + copies[0]) &&
        QFile::link(rootsFile, config_));
    ASSERT_TRUE(::chown(QFile::encodeName(rootsFile).constData(), 0, 0) == 0);
    EXPECT_EQ(Start().finished, 0);
    EXPECT_EQ(Bytes(rootsFile), OldConfig);
}

}  // namespace
