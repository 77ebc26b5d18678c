/*
 * Tests for the session log. They check its file name and entry format, what happens when a second
 * run in the same second finds that name taken, and that a FIFO in the log's place is never waited
 * on. They also check debug-category output, that a Write before Init touches no file, that
 * concurrent writers never tear an entry, and how OpenSessionLog sets up the LOG folder, including
 * under root. Each Write shows up as its stamped line followed by an empty line, so line counts
 * here are twice the number of writes.
 */
#include "common/log_file.h"

#include <gtest/gtest.h>

#include "support/fifo_watchdog.h"
#include "support/ordinary_user.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <thread>
#include <vector>

namespace {

// Reads the whole file as UTF-8 and splits it on newlines, dropping the empty piece after the
// final newline; for example "a\n\nb\n\n" becomes ["a", "", "b", ""].
QStringList ReadLines(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// Month and day are written without padding while hours, minutes and seconds always take two
// digits: 9 December at 8:05:03 gives 2018_12_9_08_05_03.
TEST(LogFileName, PadsTimeButNotMonthAndDay) {
    const QDateTime start(QDate(2018, 12, 9), QTime(8, 5, 3));
    EXPECT_EQ(SessionLogName(start), QStringLiteral("Mouse2018_12_9_08_05_03.txt"));
    const QDateTime later(QDate(2026, 1, 31), QTime(23, 59, 0));
    EXPECT_EQ(SessionLogName(later), QStringLiteral("Mouse2026_1_31_23_59_00.txt"));
}

TEST(LogFileEntry, StampsTimeThenTabThenMessage) {
    const QDateTime at(QDate(2018, 12, 19), QTime(9, 5, 3));
    EXPECT_EQ(FormatLogEntry(at, QStringLiteral("Finish Init!")),
              QStringLiteral("[2018/12/19 09:05:03]\tFinish Init!\n"));
}

TEST(LogFile, TwoMessagesGiveFourLines) {
    QTemporaryDir dir;
    CLogFile log;
    const QString path = dir.filePath(QStringLiteral("run.txt"));
    log.Init(path.toLocal8Bit());
    log.Write(QStringLiteral("In OnInitMenu"));
    log.Write(QStringLiteral("Finish Init!"));
    const QStringList lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("]\tIn OnInitMenu")));
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("]\tFinish Init!")));
    EXPECT_TRUE(lines[3].isEmpty());
}

// The first log keeps its one entry (two lines), and each later Init on the same path takes the
// next free suffix, -2 and then -3, instead of writing into the earlier file.
TEST(LogFile, RunInTheSameSecondKeepsTheEarlierLogAndTakesTheNextName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mouse2018_12_9_08_05_03.txt"));
    {
        CLogFile crashed;
        crashed.Init(path.toLocal8Bit());
        crashed.Write(QStringLiteral("first run"));
    }
    for (int run = 2; run <= 3; ++run) {
        CLogFile next;
        next.Init(path.toLocal8Bit());
        next.Write(QStringLiteral("run %1").arg(run));
        const QString own = dir.filePath(QStringLiteral("Mouse2018_12_9_08_05_03-%1.txt").arg(run));
        EXPECT_EQ(QString::fromLocal8Bit(next.Path()), own);
        ASSERT_EQ(ReadLines(own).size(), 2);
        EXPECT_TRUE(ReadLines(own)[0].endsWith(QStringLiteral("\trun %1").arg(run)));
    }
    const QStringList first = ReadLines(path);
    ASSERT_EQ(first.size(), 2);
    EXPECT_TRUE(first[0].endsWith(QStringLiteral("\tfirst run")));
}

// The log file is swapped for a FIFO after Init; the Write must return with no reader attached,
// and afterwards the path must still not be a regular file.
TEST(LogFile, FifoInPlaceOfTheLogIsNeverWaitedOn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.txt"));
    CLogFile log;
    log.Init(path.toLocal8Bit());
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_TRUE(testing_support::EndsWithoutWaitingOn(
        path, [&] { log.Write(QStringLiteral("Finish Init!")); }));
    EXPECT_FALSE(QFileInfo(path).isFile());
}

// Holds "category:text" for each message the test's handler receives, so the order and content of
// the debug output can be compared.
QStringList g_debugMessages;

void RecordDebugMessage(QtMsgType, const QMessageLogContext& context, const QString& text) {
    g_debugMessages.append(QString::fromLatin1(context.category) + QLatin1Char(':') + text);
}

// Messages go to the terminal only through the handler (Qt's own writes to standard error).
TEST(LogFile, DebuggerOutputReachesNoHandlerUnlessItsCategoryIsTurnedOn) {
    QTemporaryDir dir;
    CLogFile log;
    log.Init(dir.filePath(QStringLiteral("run.txt")).toLocal8Bit());
    g_debugMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(RecordDebugMessage);
    // Written while the zelbo.log category is still off, so it must not reach the handler.
    log.Write(QStringLiteral("off"));
    QLoggingCategory::setFilterRules(QStringLiteral("zelbo.log=true"));
    log.Write(QStringLiteral("Finish Init!"));
    // Clears the filter rules and restores the earlier handler, so later tests see the default
    // output again.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    // Of the three records, the first is the plain message, the second is the fixed digit line,
    // and the third is the full stamped entry.
    ASSERT_EQ(g_debugMessages.size(), 3) << "the category is off until the rules turn it on";
    EXPECT_EQ(g_debugMessages[0], QStringLiteral("zelbo.log:Finish Init!"));
    EXPECT_EQ(g_debugMessages[1], QStringLiteral("zelbo.log:1111111111"));
    EXPECT_TRUE(g_debugMessages[2].startsWith(QStringLiteral("zelbo.log:[")));
    EXPECT_TRUE(g_debugMessages[2].endsWith(QStringLiteral("]\tFinish Init!")));
}

TEST(LogFile, WriteBeforeInitReachesNoFile) {
    QTemporaryDir dir;
    // Makes the temporary folder the working directory, so a file created under a default relative
    // name would show up in the listing.
    QDir::setCurrent(dir.path());
    CLogFile log;
    log.Write(QStringLiteral("too early"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Four threads write 50 entries each, which should give 400 lines; each message is its text
// repeated three times, so an entry torn by another thread stops being three equal thirds.
TEST(LogFile, ConcurrentWritersNeverInterleaveEntries) {
    QTemporaryDir dir;
    CLogFile log;
    const QString path = dir.filePath(QStringLiteral("run.txt"));
    log.Init(path.toLocal8Bit());
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < kEach; ++i) {
                log.Write(QStringLiteral("thread %1 entry %2 ").arg(t).arg(i).repeated(3));
            }
        });
    }
    for (auto& w : writers) {
        w.join();
    }
    const QStringList lines = ReadLines(path);
    ASSERT_EQ(lines.size(), kThreads * kEach * 2);
    for (int i = 0; i < lines.size(); i += 2) {
        EXPECT_TRUE(lines[i].startsWith(QLatin1Char('['))) << lines[i].toStdString();
        const QString message = lines[i].section(QLatin1Char('\t'), 1);
        const QString unit = message.left(message.size() / 3);
        EXPECT_EQ(message, unit.repeated(3)) << "entry torn: " << lines[i].toStdString();
        EXPECT_TRUE(lines[i + 1].isEmpty());
    }
}

TEST(SessionLog, CreatesLogFolderAndChangesDirectory) {
    QTemporaryDir dir;
    const QDateTime start(QDate(2018, 12, 9), QTime(8, 5, 3));
    const QString path = OpenSessionLog(dir.path(), start);
    EXPECT_EQ(path, dir.path() + QStringLiteral("/LOG/Mouse2018_12_9_08_05_03.txt"));
    EXPECT_TRUE(QFileInfo::exists(path));
    // OpenSessionLog also makes the program folder the working directory, which is compared here
    // in canonical form.
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
    g_LogFile.Init(QByteArray());
}

// Run as root on a user's program folder (here nobody's), LOG/ and the log are the user's, so the
// user's own next run logs; and no link of theirs in the log's place or LOG's leads an entry to a
// file of root's. (Run as anyone else, every folder here is the user's own.)
TEST(SessionLog, ARunAsRootLeavesTheLogToTheFoldersOwnerAndFollowsNoLinkOfTheirs) {
    using testing_support::HandedOverOwner;
    QTemporaryDir dir;
    QTemporaryDir other;
    ASSERT_TRUE(testing_support::HandOverToOrdinaryUser(dir.path()));
    const QDateTime start(QDate(2018, 12, 9), QTime(8, 5, 3));
    const QString path = OpenSessionLog(dir.path(), start);
    EXPECT_EQ(testing_support::OwnerOf(dir.filePath(QStringLiteral("LOG"))), HandedOverOwner());
    EXPECT_EQ(testing_support::OwnerOf(path), HandedOverOwner());
    // The link checks below depend on the effective user: only a root run must refuse to follow
    // the links.
    const bool root = ::geteuid() == 0;
    const QString rootFile = other.filePath(QStringLiteral("root.txt"));
    // Replaces the log with a link to a file in another folder; run as root, no entry may arrive
    // there (0 lines), while any other user gets its two lines.
    ASSERT_TRUE(QFile(rootFile).open(QIODevice::WriteOnly) && QFile::remove(path) &&
                QFile::link(rootFile, path));
    g_LogFile.Write(QStringLiteral("through a link"));
    EXPECT_EQ(ReadLines(rootFile).size(), root ? 0 : 2);
    // A run as the folder's owner one second later gets a new name and must be able to write its
    // own log.
    testing_support::RunAsOrdinaryUser([&] {
        const QString own = OpenSessionLog(dir.path(), start.addSecs(1));
        g_LogFile.Write(QStringLiteral("as the user"));
        EXPECT_EQ(ReadLines(own).size(), 2);
    });
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("LOG"))).removeRecursively());
    // With LOG itself now a link to the other folder, a root run must create no log there, leaving
    // only root.txt; any other user adds a second file.
    ASSERT_TRUE(QFile::link(other.path(), dir.filePath(QStringLiteral("LOG"))));
    OpenSessionLog(dir.path(), start);
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files).size(), root ? 1 : 2);
    g_LogFile.Init(QByteArray());
}

}  // namespace
