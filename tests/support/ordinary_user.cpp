/*
 * Runs test pieces as the user "nobody" when the suite runs as root: paths are chowned to that
 * user and group, and the piece runs in a forked child that drops root. Without root, everything
 * runs directly and ownership stays the test's own.
 */
#include "support/ordinary_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFile>
#include <cstdio>

namespace testing_support {

namespace {

// Debian's "nobody" and "nogroup" where the databases do not name them.
constexpr uid_t FallbackUid = 65534;
constexpr gid_t FallbackGid = 65534;

bool Chown(const QString& path) {
    // lchown changes a link itself, never its target, so links in a handed-over tree are not
    // followed.
    return ::lchown(QFile::encodeName(path).constData(), OrdinaryUserId(), OrdinaryGroupId()) == 0;
}

}  // namespace

uid_t OrdinaryUserId() {
    const passwd* user = ::getpwnam("nobody");
    // The fallback ids are used when the user database has no "nobody".
    return user != nullptr ? user->pw_uid : FallbackUid;
}

gid_t OrdinaryGroupId() {
    const passwd* user = ::getpwnam("nobody");
    return user != nullptr ? user->pw_gid : FallbackGid;
}

bool HandOverToOrdinaryUser(const QString& path) {
    // Only root can give files away, so nothing needs doing.
    if (::geteuid() != 0) {
        return true;
    }
    bool ok = Chown(path);
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Keeps going after a failure; the result is false if any chown failed.
        ok = Chown(it.next()) && ok;
    }
    return ok;
}

uid_t HandedOverOwner() {
    return ::geteuid() == 0 ? OrdinaryUserId() : ::geteuid();
}

uid_t OwnerOf(const QString& path) {
    struct stat st {};
    // stat follows links, so a link reports its target's owner.
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_uid;
}

void RunAsOrdinaryUser(const std::function<void()>& body, const QStringList& handOver) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    for (const QString& path : handOver) {
        ASSERT_TRUE(HandOverToOrdinaryUser(path)) << path.toStdString();
    }
    // Flushing before the fork keeps buffered output from being printed twice, once by each
    // process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        const gid_t gid = OrdinaryGroupId();
        // Groups and gid go first, because after setuid the process could no longer change them.
        // The final geteuid check makes sure root is really gone.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(OrdinaryUserId()) != 0 ||
            ::geteuid() == 0) {
            std::fprintf(stderr, "cannot become the user nobody\n");
            ::_exit(2);
        }
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    // Retries until waitpid succeeds.
    while (::waitpid(child, &status, 0) < 0) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the part run as the user nobody failed (see above); status " << status;
}

}  // namespace testing_support
