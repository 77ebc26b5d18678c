/*
 * Writes a file's new content into a freshly created copy beside it, gives the copy the old file's
 * owner, group and mode, and syncs it. ReplaceFileSafely hands a single file to
 * ReplaceFilesTogether, which does the renames. PrepareCopy runs CreateCopy, WriteAll,
 * TakeOwnerAndMode and SyncFile in that order, and any failure unlinks the copy. Write, fsync,
 * rename and the hook between renames go through atomic function pointers that tests may set;
 * nullptr means the system call.
 */
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/file_replace_steps.h"
#include "platform/folder_owner.h"

namespace platform {
namespace {

// Random names tried before giving up with EEXIST.
constexpr int NameAttempts = 100;
constexpr int RandomLetters = 6;

// Atomic, so a seam may be set from any thread; each use loads it once.
std::atomic<WriteCall> g_writeCall{nullptr};
std::atomic<SyncCall> g_syncCall{nullptr};
std::atomic<RenameCall> g_renameCall{nullptr};
std::atomic<BetweenRenames> g_betweenRenames{nullptr};

using replace_steps::Native;
using replace_steps::RandomLettersText;

// Creates a new file of a name only this program makes beside target.
int CreateCopy(const QString& target, QString& copy) {
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        copy = target + QLatin1String(TemporaryCopyMark) + RandomLettersText();
        // O_EXCL and O_NOFOLLOW make the open fail rather than reuse an existing file or follow a
        // link at that name. Only EEXIST leads to another name; any other error is returned at
        // once with errno set.
        const int fd = ::open(Native(copy).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    // Set so that the caller's Failed(errno) reports why every name was taken.
    errno = EEXIST;
    return -1;
}

// The copy takes the old file's owner and group where this user may give them (root), and its
// mode always; a new file keeps the mode the umask gave it and, made as root, goes to the owner of
// its folder (folder_owner.h).
int TakeOwnerAndMode(int fd, const QString& target) {
    struct stat old {};
    // With no old file the copy is a new file. The folder-owner result is not checked and 0 is
    // returned.
    if (::stat(Native(target).constData(), &old) != 0) {
        GiveToFolderOwner(fd, QFileInfo(target).absolutePath());
        return 0;
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        return errno;
    }
    // fchown runs only when owner or group differ. EPERM, which a non-root user gets, is
    // tolerated, and the copy then keeps this user's owner.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
        return errno;
    }
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
    return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

}  // namespace

namespace replace_steps {

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

WriteResult Failed(int error) {
    return {false, ErrnoText(error), false};
}

int WriteAll(int fd, const QByteArray& bytes) {
    const WriteCall call = g_writeCall.load();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = call != nullptr
                              ? call(fd, bytes.constData() + done, bytes.size() - done)
                              : ::write(fd, bytes.constData() + done, bytes.size() - done);
        // EINTR is retried. A write of zero bytes is reported as EIO, so the loop cannot spin.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        done += n;
    }
    return 0;
}

int SyncFile(int fd) {
    const SyncCall call = g_syncCall.load();
    return (call != nullptr ? call(fd) : ::fsync(fd)) == 0 ? 0 : errno;
}

void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        SyncFile(fd);
        ::close(fd);
    }
}

int RenameFile(const QByteArray& from, const QByteArray& to) {
    const RenameCall call = g_renameCall.load();
    return (call != nullptr ? call(from.constData(), to.constData())
                            : ::rename(from.constData(), to.constData())) == 0
               ? 0
               : errno;
}

void RunBetweenRenames() {
    if (const BetweenRenames hook = g_betweenRenames.load()) {
        hook();
    }
}

QString RandomLettersText() {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString text;
    for (int i = 0; i < RandomLetters; ++i) {
        text.append(QLatin1Char(Letters[QRandomGenerator::global()->bounded(62)]));
    }
    return text;
}

std::optional<QString> PrepareCopy(const QString& target, const QByteArray& bytes,
                                   WriteResult& result) {
    QString copy;
    const int fd = CreateCopy(target, copy);
    if (fd < 0) {
        result = Failed(errno);
        return std::nullopt;
    }
    int error = WriteAll(fd, bytes);
    if (error == 0) {
        // Owner and mode are set before the sync, so the fsync also covers that change.
        error = TakeOwnerAndMode(fd, target);
    }
    if (error == 0) {
        error = SyncFile(fd);
    }
    // A close error counts only when nothing failed earlier, so the first error is the one
    // reported.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(Native(copy).constData());
        result = Failed(error);
        return std::nullopt;
    }
    return copy;
}

}  // namespace replace_steps

WriteResult ReplaceFileSafely(const QString& path, const QByteArray& bytes) {
    // The name is the path itself, and no commit mark is used.
    const FileReplace file{path, bytes, path};
    int failed = 0;
    return ReplaceFilesTogether(std::span(&file, 1), QString(), &failed);
}

void SetWriteCallForTests(WriteCall call) {
    g_writeCall.store(call);
}

void SetSyncCallForTests(SyncCall call) {
    g_syncCall.store(call);
}

void SetRenameCallForTests(RenameCall call) {
    g_renameCall.store(call);
}

void SetBetweenRenamesForTests(BetweenRenames hook) {
    g_betweenRenames.store(hook);
}

}  // namespace platform
