/*
 * Tests the platform profile-file functions (GetPrivateProfileString, WritePrivateProfileString,
 * WriteProfileStrings, ReplaceWholeFile, HasSection and the read-state queries) against real files
 * in the folder dir_, using the IniFileTest fixture's Make, PathOf and Bytes. Each test builds
 * files, calls the functions, then checks the exact bytes left on disk and the values read back.
 * The cases cover encodings, line endings, modes, links, running as root, threads, size bounds and
 * running out of memory. Memory tests run their reads in a forked child with a capped address
 * space through RunsWithinMemory. The cache tests rely on OneTimeFile keeping a file out of the
 * cache of parsed files.
 */
#include "platform/ini.h"
#include "platform/regular_file.h"

#include "ini_test_files.h"
#include "support/failing_allocation.h"
#include "support/ordinary_user.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

// A config.ini as the program keeps it: [Init] and one section per profile, 47 keys each.
QByteArray ConfigIni(int curConfig, int fireTime, int firstButton) {
    // Every line ends in CRLF, so a file saved towards this text can be compared with it byte for
    // byte.
    QByteArray text = "[Init]\r\nCurConfig=" + QByteArray::number(curConfig) +
                      "\r\nLANG_SEL=1\r\nCUSTOM_EN=0\r\nPID=0x2A07\r\nVID=0x3554\r\n";
    for (int n = 1; n <= 4; ++n) {
        text += "[Config" + QByteArray::number(n) + "]\r\n";
        for (int k = 0; k <= 6; ++k) {
            // K0 takes firstButton and K1 to K6 take k + n, so Config4's K6 is 6 + 4 = 10, which
            // the round-trip test reads back.
            const int code = k == 0 ? firstButton : k + n;
            text += "K" + QByteArray::number(k) + "=" + QByteArray::number(code) + "\r\n";
        }
        text += "MODE_STATUS=0\r\nDPI_LEVEL=2\r\nWHEEL_STATUS=1\r\n";
        for (int j = 0; j <= 5; ++j) {
            const QByteArray jj = QByteArray::number(j);
            // Each j adds five keys and six j values give 30; with 7 K keys, 3 mode keys and 7
            // trailing keys, a profile holds the 47 counted above.
            text += "DPI_SET" + jj + "=" + QByteArray::number(2 * j) + "\r\nDPI_SET_EN" + jj +
                    "=1\r\nDPI" + jj + "_R=0\r\nDPI" + jj + "_G=15\r\nDPI" + jj +
                    "_B=" + QByteArray::number(j) + "\r\n";
        }
        text +=
            "CYC_7COL_EN=127\r\nLED_TYPE=1\r\nLED_CYC_TIME=3\r\nDPI_SPEED=5\r\n"
            "WHEEL_SPEED=2\r\nUSB_SPEED=3\r\nFIRE_TIME=" +
            QByteArray::number(fireTime) + "\r\n";
    }
    return text;
}

// Gives the fixture's helpers (Make, PathOf, Bytes, dir_) the suite name IniFile.
class IniFile : public IniFileTest {};

TEST_F(IniFile, SavingAllProfilesOfARealisticConfigRoundTrips) {
    // Starts from the profile values 1, 50, 1 and saves towards 3, 300, 40, so K0 and FIRE_TIME
    // differ in every profile.
    const QString path = Make(ConfigIni(1, 50, 1), QStringLiteral("config.ini"));
    // The save writes every key of every profile in file order; only two values change.
    ASSERT_TRUE(
        WritePrivateProfileString("Init", QStringLiteral("CurConfig"), QStringLiteral("3"), path));
    const QByteArray target = ConfigIni(3, 300, 40);
    int writes = 0;
    QString section;
    // Splitting on LF and trimming drops each CR. The empty piece after the last LF has no '=' and
    // is skipped, as are the Init keys, leaving 4 × 47 = 188 writes.
    for (const QByteArray& line : target.split('\n')) {
        const QByteArray text = line.trimmed();
        if (text.startsWith('[')) {
            // Strips the brackets: "[Config1]" becomes "Config1".
            section = QString::fromLatin1(text.mid(1, text.size() - 2));
        } else if (section != "Init" && text.contains('=')) {
            const qsizetype eq = text.indexOf('=');
            ASSERT_TRUE(WritePrivateProfileString(section, QString::fromLatin1(text.left(eq)),
                                                  QString::fromLatin1(text.mid(eq + 1)), path));
            ++writes;
        }
    }
    EXPECT_EQ(writes, 188);
    // Every write lands in place, so the whole file must equal the target text, CRLFs included.
    EXPECT_EQ(Bytes(path), target);

    EXPECT_EQ(GetPrivateProfileString("Init", "CurConfig", "", 5, path), "3");
    // A size of 6 yields only five characters, so the value 0x3554 comes back cut to 0x355; a size
    // of 5 leaves room for the three digits of 300.
    EXPECT_EQ(GetPrivateProfileString("Init", "VID", "", 6, path), "0x355");
    EXPECT_EQ(GetPrivateProfileString("Config2", "K0", "", 5, path), "40");
    EXPECT_EQ(GetPrivateProfileString("Config4", "K6", "", 5, path), "10");
    // DPI_SET5 holds 2 × 5 = 10, and DPI5_B holds j = 5.
    EXPECT_EQ(GetPrivateProfileString("Config3", "DPI_SET5", "", 10, path), "10");
    EXPECT_EQ(GetPrivateProfileString("Config3", "DPI5_B", "", 10, path), "5");
    EXPECT_EQ(GetPrivateProfileString("Config1", "FIRE_TIME", "", 5, path), "300");
    // A section absent from the file yields the default.
    EXPECT_EQ(GetPrivateProfileString("CfgReset2", "K0", "", 5, path), "");
}

TEST_F(IniFile, Utf16FileIsWrittenAsUtf16) {
    // Utf16File gives the content in the file's UTF-16 form; every save to it must keep that form.
    const QString path = Make(Utf16File("[Macros]\r\nmacroNum=2\r\n"), QStringLiteral("m.dat"));
    ASSERT_TRUE(
        WritePrivateProfileString("Macros", QStringLiteral("macroNum"), QStringLiteral("3"), path));
    ASSERT_TRUE(WritePrivateProfileString("Macros", QStringLiteral("Macro0Name"),
                                          QString::fromUtf8("\xE5\xAE\x8F"), path));
    // A section not yet in the file is added after the last one.
    ASSERT_TRUE(
        WritePrivateProfileString("MacrosSet", QStringLiteral("M0"), QStringLiteral("1"), path));
    // The expected bytes are pieced together: the two raw bytes are the new value in the file's
    // encoding, and mid(2) drops the first two bytes of the second Utf16File result so they appear
    // only once, at the start.
    QByteArray expected = Utf16File("[Macros]\r\nmacroNum=3\r\nMacro0Name=");
    expected.append("\x8F\x5B", 2);
    expected += Utf16File("\r\n[MacrosSet]\r\nM0=1\r\n").mid(2);
    EXPECT_EQ(Bytes(path), expected);
    // Section and key are matched without regard to case, and the value comes back as the text
    // that was written.
    EXPECT_EQ(GetPrivateProfileString("macros", "macro0name", "", 260, path),
              QString::fromUtf8("\xE5\xAE\x8F"));
}

TEST_F(IniFile, StrayOddByteOfUtf16FileStaysLast) {
    // The file ends with one stray byte after its whole UTF-16 units; the added key line must go
    // in before it.
    const QString path = Make(Utf16File("[s]\r\n") + QByteArray("Z"));
    ASSERT_TRUE(WritePrivateProfileString("s", QStringLiteral("k"), QStringLiteral("1"), path));
    EXPECT_EQ(Bytes(path), Utf16File("[s]\r\nk=1\r\n") + QByteArray("Z"));
}

TEST_F(IniFile, Utf8BomIsKept) {
    // The file opens with the three-byte UTF-8 mark, which the save keeps in front while it
    // rewrites the value.
    const QString path = Make("\xEF\xBB\xBF[Init]\r\nLANG_SEL=0\r\n");
    ASSERT_TRUE(
        WritePrivateProfileString("Init", QStringLiteral("LANG_SEL"), QStringLiteral("1"), path));
    EXPECT_EQ(Bytes(path), "\xEF\xBB\xBF[Init]\r\nLANG_SEL=1\r\n");
}

TEST_F(IniFile, LfFileKeepsItsLinesAndGetsCrlfLinesAdded) {
    // Lines rewritten in place keep their LF, while each added key and section line ends in CRLF,
    // as the expected bytes show.
    const QString path = Make("[s]\na=1\nb=2\n");
    ASSERT_TRUE(WritePrivateProfileString("s", QStringLiteral("a"), QStringLiteral("7"), path));
    ASSERT_TRUE(WritePrivateProfileString("s", QStringLiteral("c"), QStringLiteral("3"), path));
    ASSERT_TRUE(WritePrivateProfileString("t", QStringLiteral("d"), QStringLiteral("4"), path));
    EXPECT_EQ(Bytes(path), "[s]\na=7\nb=2\nc=3\r\n[t]\r\nd=4\r\n");
    // Keys added with CRLF endings are still found in a file of LF lines.
    EXPECT_EQ(GetPrivateProfileString("s", "c", "", 260, path), "3");
    EXPECT_EQ(GetPrivateProfileString("t", "d", "", 260, path), "4");
}

TEST_F(IniFile, CrlfFileStaysCrlf) {
    const QString path = Make("[s]\r\na=1\r\n");
    ASSERT_TRUE(WritePrivateProfileString("s", QStringLiteral("a"), QStringLiteral("2"), path));
    // Both a changed and an added line end in CRLF.
    ASSERT_TRUE(WritePrivateProfileString("s", QStringLiteral("b"), QStringLiteral("3"), path));
    EXPECT_EQ(Bytes(path), "[s]\r\na=2\r\nb=3\r\n");
}

TEST_F(IniFile, ReplaceKeepsPermissionsAndLeavesNoTemporaryFile) {
    const QString path = Make("[s]\r\na=1\r\n");
    // Mode 0640: owner read and write, group read; the save must carry this mode over to the file
    // it leaves.
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, perms));
    ASSERT_TRUE(WritePrivateProfileString("s", QStringLiteral("a"), QStringLiteral("2"), path));
    EXPECT_EQ(Bytes(path), "[s]\r\na=2\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Only test.ini, the name Make uses by default, remains: the save leaves no other entry,
    // hidden ones included.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"test.ini"});
}

TEST_F(IniFile, ReadOnlyFileIsNotReplaced) {
    const QString path = Make("[s]\r\na=1\r\n");
    // Mode 0440: no one has write permission by mode.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_FALSE(WritePrivateProfileString("s", QStringLiteral("a"), QStringLiteral("2"), path));
    // The std::nullopt value form fails on it too.
    EXPECT_FALSE(WritePrivateProfileString("s", QStringLiteral("a"), std::nullopt, path));
    EXPECT_EQ(Bytes(path), "[s]\r\na=1\r\n");
    EXPECT_EQ(GetPrivateProfileString("s", "a", "", 260, path), "1");
    // Writing what the file already holds changes nothing and so succeeds.
    EXPECT_TRUE(WritePrivateProfileString("s", QStringLiteral("a"), QStringLiteral("1"), path));
    const platform::ProfileWrite write{"s", QStringLiteral("a"), QStringLiteral("3")};
    // WriteProfileStrings also says why, in its result's reason.
    EXPECT_EQ(platform::WriteProfileStrings(std::span(&write, 1), path).reason,
              "the file is read-only");
}

// What the readers find, and why a file cannot be read or written, for the log.
TEST_F(IniFile, ReadStatesAndReasonsSayWhatIsWrong) {
    using platform::FileReadState;
    // A FIFO and a folder, each with an .ini name, stand for paths that exist but are not regular
    // files.
    const QString fifo = PathOf("pipe.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.ini")));
    // ReadStateOf tells missing, empty, readable and unreadable paths apart.
    EXPECT_EQ(platform::ReadStateOf(PathOf("gone.ini")), FileReadState::Missing);
    EXPECT_EQ(platform::ReadStateOf(Make("", QStringLiteral("empty.ini"))), FileReadState::Empty);
    EXPECT_EQ(platform::ReadStateOf(Make("[s]\r\n")), FileReadState::Readable);
    EXPECT_EQ(platform::ReadStateOf(fifo), FileReadState::Unreadable);
    EXPECT_EQ(platform::UnreadableReason(fifo), "not a regular file (a FIFO)");
    EXPECT_EQ(platform::ReadStateOf(PathOf("folder.ini")), FileReadState::Unreadable);
    const platform::ProfileWrite write{"s", QStringLiteral("a"), QStringLiteral("1")};
    // A folder is refused before any write, and the reason wraps its unreadable reason.
    EXPECT_EQ(platform::WriteProfileStrings(std::span(&write, 1), PathOf("folder.ini")).reason,
              "it cannot be read (not a regular file (a folder)), so it is left as it is");
    // A missing parent folder yields the system's own error text.
    EXPECT_EQ(
        platform::WriteProfileStrings(std::span(&write, 1), PathOf("no/such/folder.ini")).reason,
        "No such file or directory");

    // A whole file replaced, through a link as every write: the link stays, the file its mode,
    // and, run as root, its owner and group: a run under sudo never takes the user's file.
    const QString target = Make("old", QStringLiteral("real.ini"));
    // Mode 0600; run as root, the owner and group also become 65534, so a replacement that took
    // root's ownership would show.
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    }
    ASSERT_TRUE(QFile::link(target, PathOf("link.ini")));
    // The replacement goes through link.ini, yet link.ini must stay a link and the new bytes must
    // land in real.ini.
    EXPECT_TRUE(platform::ReplaceWholeFile(PathOf("link.ini"), "new").ok);
    EXPECT_TRUE(QFileInfo(PathOf("link.ini")).isSymLink());
    EXPECT_EQ(Bytes(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Ownership is unchanged: 65534 when run as root, else the test's own ids.
    EXPECT_EQ(st.st_uid, root ? 65534u : ::geteuid());
    EXPECT_EQ(st.st_gid, root ? 65534u : ::getegid());
}

TEST_F(IniFile, WriteThroughSymbolicLinkReplacesTheTarget) {
    const QString target = Make("[s]\r\na=1\r\n", QStringLiteral("real.ini"));
    const QString link = PathOf("link.ini");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(WritePrivateProfileString("s", QStringLiteral("a"), QStringLiteral("2"), link));
    // The link is not swapped for a regular file; only its target's content changes.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Bytes(target), "[s]\r\na=2\r\n");
}

// Run as root on a user's folder (here nobody's), a save acts as that user's would: a new file
// is theirs, and no link, the file's own or a folder's on the way, leads it where they may not
// write; their link to a file of theirs elsewhere is followed as always. (Run as anyone else,
// "root's" file is the user's own, and every save goes ahead.)
TEST_F(IniFile, RunAsRootASaveMakesTheFolderOwnersFilesAndFollowsNoLinkBeyondTheirRights) {
    using testing_support::OwnerOf;
    const bool root = ::geteuid() == 0;
    // Both folders are made by the test process, so run as root they are root's; only dir_ and
    // theirFolder are handed over below.
    QTemporaryDir rootFolder;
    QTemporaryDir theirFolder;
    const QString rootFile = rootFolder.filePath(QStringLiteral("list.dat"));
    const QString theirFile = theirFolder.filePath(QStringLiteral("list.dat"));
    // rootFile starts as a=0, and theirFile is a copy of the same test.ini.
    ASSERT_TRUE(QFile::copy(Make("[s]\r\na=0\r\n"), rootFile) &&
                QFile::copy(PathOf("test.ini"), theirFile));
    // In dir_, Macro_EN.dat links to root's file, folder links to root's folder and mine.dat links
    // to the user's own file.
    ASSERT_TRUE(QFile::link(rootFile, PathOf("Macro_EN.dat")) &&
                QFile::link(rootFolder.path(), PathOf("folder")) &&
                QFile::link(theirFile, PathOf("mine.dat")));
    ASSERT_TRUE(testing_support::HandOverToOrdinaryUser(dir_.path()) &&
                testing_support::HandOverToOrdinaryUser(theirFolder.path()));
    const auto save = [](const QString& name) {
        const platform::ProfileWrite write{"s", QStringLiteral("a"), QStringLiteral("1")};
        return platform::WriteProfileStrings(std::span(&write, 1), name);
    };
    // A new file in the handed-over folder must end up owned by the user it was handed to.
    EXPECT_TRUE(save(PathOf("new.ini")).ok);
    EXPECT_EQ(OwnerOf(PathOf("new.ini")), testing_support::HandedOverOwner());
    // A link to the user's own file in another folder is followed and that file rewritten.
    EXPECT_TRUE(save(PathOf("mine.dat")).ok);
    EXPECT_EQ(Bytes(theirFile), "[s]\r\na=1\r\n");

    const QString refused = QStringLiteral("a link leads it to %1, which the owner of ") +
                            dir_.path() + QStringLiteral(" may not write, so it is left as it is");
    // Run as root, the save is refused and the reason names where the link leads; run as anyone
    // else it succeeds with an empty reason.
    EXPECT_EQ(save(PathOf("Macro_EN.dat")).reason, root ? refused.arg(rootFile) : QString());
    EXPECT_EQ(save(PathOf("folder/new.ini")).reason,
              root ? refused.arg(rootFolder.path()) : QString());
    // ReplaceWholeFile keeps the same rule as the profile writes.
    EXPECT_EQ(platform::ReplaceWholeFile(PathOf("Macro_EN.dat"), "x").ok, !root);
    if (root) {
        EXPECT_EQ(Bytes(rootFile), "[s]\r\na=0\r\n");
        EXPECT_TRUE(QFileInfo(PathOf("Macro_EN.dat")).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(rootFolder.filePath(QStringLiteral("new.ini"))));
        // What the user may write by its mode, they may write through their link.
        ASSERT_EQ(::chmod(QFile::encodeName(rootFile).constData(), 0666), 0);
        // The folder holding the file is opened to all as well as the file itself.
        ASSERT_EQ(::chmod(QFile::encodeName(rootFolder.path()).constData(), 0777), 0);
        EXPECT_TRUE(platform::ReplaceWholeFile(PathOf("Macro_EN.dat"), "x").ok);
    }
}

// Root reads and writes every file: these run as an ordinary user.
TEST_F(IniFile, UnreadableFileIsNeitherReadNorOverwritten) {
    const QString path = Make("[s]\r\na=1\r\n");
    testing_support::RunAsOrdinaryUser(
        [&] {
            // Write-only mode: the owner may write but not read.
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
            // A file that cannot be read yields the default.
            EXPECT_EQ(GetPrivateProfileString("s", "a", "d", 260, path), "d");
            // The write fails rather than rebuild the file without its content.
            EXPECT_FALSE(
                WritePrivateProfileString("s", QStringLiteral("b"), QStringLiteral("2"), path));
            EXPECT_EQ(platform::ReadStateOf(path), platform::FileReadState::Unreadable);
            EXPECT_EQ(platform::UnreadableReason(path), "Permission denied");
            // Read permission comes back so Bytes can show the content untouched.
            ASSERT_TRUE(
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            EXPECT_EQ(Bytes(path), "[s]\r\na=1\r\n");
        },
        {dir_.path()});
}

TEST_F(IniFile, FailedWriteLeavesFileUnchanged) {
    const QString path = Make("[s]\r\na=1\r\n");
    testing_support::RunAsOrdinaryUser(
        [&] {
            const auto folderPerms = QFile::permissions(dir_.path());
            // The folder becomes read and search only, so nothing can be created or renamed in it
            // while the file keeps its own mode.
            ASSERT_TRUE(
                QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            const platform::ProfileWrite write{"s", QStringLiteral("a"), QStringLiteral("2")};
            const platform::WriteResult result =
                platform::WriteProfileStrings(std::span(&write, 1), path);
            EXPECT_FALSE(result.ok);
            // The save fails on the folder, not on the file, and the reason carries the system's
            // text.
            EXPECT_TRUE(result.reason.contains(QStringLiteral("Permission denied")))
                << result.reason.toStdString();
            // The folder's mode comes back before the checks, leaving it as the rest of the test
            // found it.
            ASSERT_TRUE(QFile::setPermissions(dir_.path(), folderPerms));
            EXPECT_EQ(Bytes(path), "[s]\r\na=1\r\n");
            EXPECT_EQ(GetPrivateProfileString("s", "a", "", 260, path), "1");
        },
        {dir_.path()});
}

TEST_F(IniFile, WritesFromSeveralThreadsAreAllKept) {
    const QString path = Make("[Init]\r\nCurConfig=1\r\n");
    // Each thread writes 25 keys to its own section, Config1 to Config4, with reads of CurConfig
    // in between; a write lost to another thread's save would show as a missing key below.
    constexpr int Threads = 4;
    constexpr int KeysEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&path, t] {
            const QString section = QStringLiteral("Config%1").arg(t + 1);
            for (int k = 0; k < KeysEach; ++k) {
                WritePrivateProfileString(section, QStringLiteral("K%1").arg(k),
                                          QString::number(t * 100 + k), path);
                GetPrivateProfileString("Init", "CurConfig", "", 5, path);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < Threads; ++t) {
        for (int k = 0; k < KeysEach; ++k) {
            EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Config%1").arg(t + 1),
                                              QStringLiteral("K%1").arg(k), "", 10, path),
                      QString::number(t * 100 + k));
        }
    }
    // The reads in between left the Init key as it was.
    EXPECT_EQ(GetPrivateProfileString("Init", "CurConfig", "", 5, path), "1");
}

// --- Memory ----------------------------------------------------------------------------------

// A sanitizer reserves address space of its own and ends the process when memory runs out:
// there the reads run without the limit, and the test of running out is left to the plain build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZELBO_NO_ADDRESS_LIMIT 1
#endif

// Runs body in a child process whose address space may grow by at most headroom bytes; true
// when body returned true there. A crash or an uncaught exception in the child counts as false.
bool RunsWithinMemory(long long headroom, const std::function<bool()>& body) {
#ifdef ZELBO_NO_ADDRESS_LIMIT
    (void)headroom;
    return body();
#else
    // The child's limit cannot touch the test process, and a crash there shows only in its exit
    // status.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // VmSize is the child's current address space in kB, taken from the last matching line; it
        // stays -1 if none is found.
        std::ifstream status("/proc/self/status");
        long long sizeKb = -1;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmSize:", 0) == 0) {
                sizeKb = std::stoll(line.substr(7));
            }
        }
        // Current size plus headroom: a child at 300,000 kB with 64 MiB headroom gets 307,200,000
        // + 67,108,864 = 374,308,864 bytes.
        const rlim_t limit = static_cast<rlim_t>(sizeKb * 1024 + headroom);
        const rlimit rl{limit, limit};
        // _exit skips the atexit handlers in the child; it exits 0 only when the size was read,
        // the limit was set and body returned true.
        _exit(sizeKb > 0 && ::setrlimit(RLIMIT_AS, &rl) == 0 && body() ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a signal or a non-zero exit all count as false.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
#endif
}

// 64 MiB.
constexpr long long Headroom = 64 << 20;

TEST_F(IniFile, LargeFileOfOneKeySectionsReadsInMemoryInProportionToItsSize) {
    // Sections either all share the name S or are numbered S1, S2 and on; both kinds are tried.
    for (bool distinct : {false, true}) {
        QByteArray text;
        // About 2 MiB of text: with one name each section takes 10 bytes, so roughly 210,000 of
        // them.
        for (int n = 1; text.size() < 2 * 1024 * 1024; ++n) {
            text += distinct ? "[S" + QByteArray::number(n) + "]\r\nk=v\r\n" : "[S]\r\nk=v\r\n";
        }
        // A later [S] holding k=later follows [Last], so reading s and K must give v: the first
        // section of a name wins, and case is ignored for both.
        const QString path = Make(text + "[Last]\r\nk=end\r\n[S]\r\nk=later\r\n");
        // Both reads must fit in 64 MiB above the process size, about 32 times the file.
        EXPECT_TRUE(RunsWithinMemory(Headroom, [&] {
            return GetPrivateProfileString("Last", "k", "", 10, path) == "end" &&
                   GetPrivateProfileString(distinct ? "S1" : "s", "K", "", 10, path) == "v";
        })) << (distinct ? "distinct names" : "one name");
    }
}

TEST_F(IniFile, FileAboveTheSizeBoundReadsAsUnreadable) {
    // Sparse: the text, then NULs up to the size, no disk space taken.
    const QString atBound = Make("[s]\r\nk=1\r\n", QStringLiteral("at.ini"));
    const QString above = Make("[s]\r\nk=1\r\n", QStringLiteral("above.ini"));
    // Resize pads with NULs; a file of exactly MaxFileBytes still reads, and one byte more does
    // not.
    ASSERT_TRUE(QFile::resize(atBound, platform::MaxFileBytes));
    ASSERT_TRUE(QFile::resize(above, platform::MaxFileBytes + 1));
    EXPECT_EQ(GetPrivateProfileString("s", "k", "d", 10, atBound), "1");
    EXPECT_EQ(GetPrivateProfileString("s", "k", "d", 10, above), "d");
    EXPECT_FALSE(platform::HasSection(QStringLiteral("s"), above));
    EXPECT_FALSE(WritePrivateProfileString("s", QStringLiteral("k"), QStringLiteral("2"), above));
    // The refused write leaves the size untouched.
    EXPECT_EQ(QFileInfo(above).size(), platform::MaxFileBytes + 1);
}

#ifndef ZELBO_NO_ADDRESS_LIMIT
TEST_F(IniFile, FileTooLargeForMemoryReadsAsUnreadableAndTheProgramGoesOn) {
    const QString small = Make("[s]\r\nk=1\r\n", QStringLiteral("small.ini"));
    const QString huge = Make("[s]\r\nk=1\r\n", QStringLiteral("huge.ini"));
    QFile file(huge);
    // 256 MiB, four times what the child may add to its address space.
    ASSERT_TRUE(file.resize(4 * Headroom));  // sparse: no disk space taken
    // Under the limit the huge file reads as the default and refuses writes, while the small file
    // still reads and saves, so the process goes on.
    EXPECT_TRUE(RunsWithinMemory(Headroom, [&] {
        return GetPrivateProfileString("s", "k", "d", 10, huge) == "d" &&
               !WritePrivateProfileString("s", QStringLiteral("k"), QStringLiteral("2"), huge) &&
               GetPrivateProfileString("s", "k", "", 10, small) == "1" &&
               WritePrivateProfileString("s", QStringLiteral("k"), QStringLiteral("2"), small);
    }));
    EXPECT_EQ(QFileInfo(huge).size(), 4 * Headroom);
}
#endif

#ifndef ZELBO_NO_FAILING_ALLOCATION
TEST_F(IniFile, RunningOutOfMemoryAnywhereInAReadReachesNoCaller) {
    const QString path = Make("[s]\r\nk=1\r\n");
    // The cache of parsed files empties itself when full, and the next file it keeps then takes
    // fresh memory: each round starts from a full cache, so that step is among those that fail.
    constexpr int CacheCapacity = 64;
    // Reads other files until the cache holds CacheCapacity entries; in later rounds Make rewrites
    // the same otherN.ini names.
    auto fillCache = [&] {
        for (int n = 0; platform::CachedFiles().size() < CacheCapacity; ++n) {
            GetPrivateProfileString("s", "k", "", 5,
                                    Make("[s]\r\nk=2\r\n", QStringLiteral("other%1.ini").arg(n)));
        }
    };
    // Each round hands FailingAllocation a count one higher than the last; the loop stops at the
    // first round where Failed() reports that no allocation failed.
    for (long long failing = 0;; ++failing) {
        fillCache();
        // OneTimeFile kept path out of the cache, so every round parses it afresh.
        ASSERT_FALSE(platform::CachedFiles().contains(path));
        QString value;
        bool escaped = false;
        bool failed = false;
        {
            // Made before FailingAllocation, so its own setup runs while allocation still works.
            const platform::OneTimeFile once(path);
            const testing_support::FailingAllocation outOfMemory(failing);
            try {
                value = GetPrivateProfileString("s", "k", "d", 5, path);
            } catch (const std::bad_alloc&) {
                escaped = true;
            }
            // Asked while outOfMemory still lives, before the scope closes.
            failed = outOfMemory.Failed();
        }
        EXPECT_FALSE(escaped) << "allocation " << failing;
        // A failed allocation may turn the result into the default, never into anything else.
        EXPECT_TRUE(value == "1" || value == "d") << "allocation " << failing;
        if (!failed) {
            EXPECT_EQ(value, "1");
            EXPECT_GT(failing, 2) << "the read took fewer allocations than it does";
            break;
        }
    }
    // With allocation working again, the file reads normally.
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", 5, path), "1");
}
#endif

TEST_F(IniFile, OneTimeFileLeavesNoCopyBehindAndOtherFilesStayKept) {
    // kept is read outside any OneTimeFile and so stays in the cache.
    const QString kept = Make("[s]\r\nk=1\r\n", QStringLiteral("config.ini"));
    const QString picked = Make("[Config1]\r\nK0=7\r\n", QStringLiteral("picked.ini"));
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", 10, kept), "1");
    {
        const platform::OneTimeFile once(picked);
        // Section names match without regard to case.
        EXPECT_TRUE(platform::HasSection(QStringLiteral("config1"), picked));
        EXPECT_FALSE(platform::HasSection(QStringLiteral("Config2"), picked));
        EXPECT_EQ(GetPrivateProfileString("Config1", "K0", "", 5, picked), "7");
        // A write inside the scope also succeeds and leaves picked uncached.
        EXPECT_TRUE(WritePrivateProfileString("Config1", QStringLiteral("K0"), QStringLiteral("8"),
                                              picked));
    }
    const QStringList cached = platform::CachedFiles();
    EXPECT_TRUE(cached.contains(kept));
    EXPECT_FALSE(cached.contains(picked));
    // A folder and a missing file report no section.
    EXPECT_FALSE(platform::HasSection(QStringLiteral("s"), dir_.path()));
    EXPECT_FALSE(platform::HasSection(QStringLiteral("s"), PathOf("missing.ini")));
}

}  // namespace
