#include "platform/folder_owner.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform {
namespace {

constexpr size_t MaxAccountBuffer = 1 << 20;
constexpr int MaxGroups = 1 << 16;

bool RunsAsRoot() {
    return ::geteuid() == 0;
}

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

QString Child(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The groups uid's login gives it: its primary group and every group that lists it. None for a
// user the account databases do not know, who then has only what every user has.
std::vector<gid_t> GroupsOf(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < MaxAccountBuffer) {
        buffer.resize(buffer.size() * 2);
    }
    if (error != 0 || found == nullptr) {
        return {};
    }
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    while (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        if (count <= static_cast<int>(groups.size()) || count > MaxGroups) {
            return {found->pw_gid};
        }
        groups.resize(static_cast<size_t>(count));
    }
    groups.resize(static_cast<size_t>(count));
    return groups;
}

// Whether uid (in groups) has the permission bits others (given as for "other") on what st
// describes, as the kernel decides for that user by owner, group and mode; root has them all.
bool Permits(uid_t uid, const std::vector<gid_t>& groups, const struct stat& st, mode_t others) {
    if (uid == 0) {
        return true;
    }
    if (st.st_uid == uid) {
        return (st.st_mode & (others << 6)) == (others << 6);
    }
    if (std::find(groups.begin(), groups.end(), st.st_gid) != groups.end()) {
        return (st.st_mode & (others << 3)) == (others << 3);
    }
    return (st.st_mode & others) == others;
}

// A link met on the way, and the owner of the folder holding it.
struct LinkHolder {
    uid_t uid;
    QString folder;
};

}  // namespace

bool GiveToFolderOwner(int fd, const QString& folder) {
    if (!RunsAsRoot()) {
        return true;
    }
    struct stat owner {};
    struct stat now {};
    if (::stat(Native(folder).constData(), &owner) != 0 || ::fstat(fd, &now) != 0) {
        return false;
    }
    return (now.st_uid == owner.st_uid && now.st_gid == owner.st_gid) ||
           ::fchown(fd, owner.st_uid, owner.st_gid) == 0;
}

bool GiveToOwnerOfItsFolder(const QString& path) {
    if (!RunsAsRoot()) {
        return true;
    }
    struct stat owner {};
    return ::stat(Native(FolderOf(path)).constData(), &owner) == 0 &&
           ::fchownat(AT_FDCWD, Native(path).constData(), owner.st_uid, owner.st_gid,
                      AT_SYMLINK_NOFOLLOW) == 0;
}

bool MakeFolders(const QString& folder) {
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (RefusedLinkWrite(absolute)) {
        return false;
    }
    QStringList missing;
    struct stat st {};
    for (QString at = absolute; ::lstat(Native(at).constData(), &st) != 0 && errno == ENOENT;
         at = FolderOf(at)) {
        missing.prepend(at);
    }
    for (const QString& made : missing) {
        if (::mkdir(Native(made).constData(), 0777) == 0) {
            GiveToOwnerOfItsFolder(made);
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return ::stat(Native(absolute).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<QString> RefusedLinkWrite(const QString& path) {
    if (!RunsAsRoot() || path.isEmpty()) {
        return std::nullopt;
    }
    // The path is walked name by name; each link is resolved where it stands, and noted when the
    // folder holding it is not root's. The walk ends where the write lands: the file, or the
    // folder in which it would be made.
    const QStringList names = QDir::cleanPath(QFileInfo(path).absoluteFilePath())
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    std::vector<LinkHolder> holders;
    bool reached = true;
    for (const QString& name : names) {
        const QString next = Child(at, name);
        struct stat st {};
        if (::lstat(Native(next).constData(), &st) != 0) {
            reached = false;  // made in at
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            at = next;
            continue;
        }
        struct stat folder {};
        if (::stat(Native(at).constData(), &folder) == 0 && folder.st_uid != 0) {
            holders.push_back({folder.st_uid, at});
        }
        const QString resolved = QFileInfo(next).canonicalFilePath();
        if (resolved.isEmpty()) {
            reached = false;  // a link to nothing: a save replaces the link itself, in at
            break;
        }
        at = resolved;
    }
    if (holders.empty()) {
        return std::nullopt;
    }
    struct stat target {};
    const bool file =
        reached && ::stat(Native(at).constData(), &target) == 0 && !S_ISDIR(target.st_mode);
    const QString landing = file ? FolderOf(at) : at;
    struct stat folder {};
    if (::stat(Native(landing).constData(), &folder) != 0) {
        return std::nullopt;  // nothing to write into: the write fails on its own
    }
    for (const LinkHolder& holder : holders) {
        const std::vector<gid_t> groups = GroupsOf(holder.uid);
        // A save replaces the file by renaming a copy beside it: the folder is written too, and
        // in a folder with the sticky bit only its owner or the file's may do that.
        bool may = Permits(holder.uid, groups, folder, S_IWOTH | S_IXOTH);
        if (file) {
            may = may && Permits(holder.uid, groups, target, S_IWOTH) &&
                  ((folder.st_mode & S_ISVTX) == 0 || target.st_uid == holder.uid ||
                   folder.st_uid == holder.uid);
        }
        if (!may) {
            return QStringLiteral("a link leads it to ") + at +
                   QStringLiteral(", which the owner of ") + holder.folder +
                   QStringLiteral(" may not write, so it is left as it is");
        }
    }
    return std::nullopt;
}

}  // namespace platform
