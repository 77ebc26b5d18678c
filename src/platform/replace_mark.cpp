/*
 * Writes and reads the commit mark of a replace together, and moves unusable marks aside.
 * WriteMark joins each MarkedFile's fields with NULs between a form tag and a closing "complete".
 * It writes through a descriptor that refuses links, hands the file to the folder's owner, syncs
 * the file and then the folder, and removes the mark on any failure. ReadMark reads within a small
 * bound, treats a missing trailer as CutShort, and picks the current or the earlier form by the
 * first field. Either form returns Unusable at the first bad entry. SetMarkAside and MarksSetAside
 * rename to, and list, names carrying the "-aside-" infix.
 */
#include "platform/replace_mark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "platform/file_replace.h"
#include "platform/file_replace_steps.h"
#include "platform/folder_owner.h"
#include "platform/ini_leftovers.h"
#include "platform/regular_file.h"

namespace platform::replace_mark {
namespace {

using replace_steps::Native;

const QByteArray FormTag = QByteArrayLiteral("zelbo-pair-2");
const QByteArray MarkComplete = QByteArrayLiteral("complete");
// The five fields of one file: its name, its copy's letters, its kept copy's letters, the was hash
// and the now hash.
constexpr qsizetype FieldsPerFile = 5;
// SHA-256 is 32 bytes, which is 64 characters in hex.
constexpr qsizetype HashLength = 64;
constexpr qsizetype LetterCount = 6;
// A mark names a few files: anything larger is not one.
constexpr qint64 MarkBytesLimit = 64 * 1024;
constexpr char AsideInfix[] = "-aside-";
constexpr int AsideAttempts = 100;

QString Decoded(const QByteArray& native) {
    return QFile::decodeName(native);
}

// The letters after the copy mark in a copy's name.
QByteArray LettersOf(const QByteArray& copy) {
    // An empty copy, as with no kept content, gives an empty field, and ReadCurrentForm reads that
    // as none kept.
    return copy.isEmpty() ? QByteArray() : copy.right(LetterCount);
}

// Only the was field may be "none"; the now hash is always real, because the rename always puts
// content in place.
bool IsHash(const QByteArray& field, bool noFileAllowed) {
    if (noFileAllowed && field == NoFile) {
        return true;
    }
    if (field.size() != HashLength) {
        return false;
    }
    for (const char c : field) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// The copy of target named by letters, where they are six of a copy's name; empty otherwise.
QByteArray CopyBeside(const QString& target, const QByteArray& letters) {
    // The path is rebuilt from the target and the letters, then checked with IsLeftoverCopyName. A
    // field of the wrong shape therefore gives an empty result, which the callers treat as damage.
    const QString copy = target + QLatin1String(TemporaryCopyMark) + QString::fromLatin1(letters);
    return IsLeftoverCopyName(QFileInfo(copy).fileName(), QFileInfo(target).fileName())
               ? Native(copy)
               : QByteArray();
}

ReadResult Unusable(const QString& why) {
    return {ReadResult::State::Unusable, why, {}};
}

ReadResult ReadCurrentForm(const QList<QByteArray>& parts, const QString& folder) {
    // The tag comes first and "complete" last, so fields = size - 2. Twelve parts give 10 fields,
    // which is two files; eleven parts give 9 fields and are refused.
    const qsizetype fields = parts.size() - 2;
    if (fields <= 0 || fields % FieldsPerFile != 0) {
        return Unusable(QStringLiteral("it names no files"));
    }
    ReadResult read{ReadResult::State::Usable, QString(), {}};
    for (qsizetype at = 1; at < parts.size() - 1; at += FieldsPerFile) {
        MarkedFile file;
        file.named = parts[at];
        const QString named = Decoded(file.named);
        // An empty or absolute name is refused; TargetOf resolves every other name against the
        // mark's folder.
        if (named.isEmpty() || QDir::isAbsolutePath(named)) {
            return Unusable(QStringLiteral("a file's name is not relative to its folder"));
        }
        const QString target = TargetOf(folder, named);
        file.target = Native(target);
        file.folder = Native(QFileInfo(target).absolutePath());
        file.copy = CopyBeside(target, parts[at + 1]);
        // An empty keep field means none was kept. A non-empty field that CopyBeside rejects also
        // leaves keep empty, and the check below tells the two cases apart by the raw field.
        file.keep = parts[at + 2].isEmpty() ? QByteArray() : CopyBeside(target, parts[at + 2]);
        file.was = parts[at + 3];
        file.now = parts[at + 4];
        if (file.copy.isEmpty() || (file.keep.isEmpty() && !parts[at + 2].isEmpty()) ||
            !IsHash(file.was, true) || !IsHash(file.now, false)) {
            return Unusable(QStringLiteral("the entry of ") + named +
                            QStringLiteral(" is damaged"));
        }
        read.mark.files.push_back(std::move(file));
    }
    return read;
}

// Copy and file pairs by absolute path. Such a mark is used only where it was written: in a
// folder moved or copied since, its paths would lead to the files of the old place.
ReadResult ReadEarlierForm(const QList<QByteArray>& parts, const QString& markPath) {
    // The earlier form holds copy and target pairs, then "complete", so its part count is odd and
    // at least 3. Five parts give two files.
    if (parts.size() < 3 || parts.size() % 2 != 1) {
        return Unusable(QStringLiteral("it names no files"));
    }
    ReadResult read{ReadResult::State::Usable, QString(), {}};
    read.mark.earlier = true;
    for (qsizetype at = 0; at + 1 < parts.size(); at += 2) {
        const QFileInfo copy(Decoded(parts[at]));
        const QFileInfo target(Decoded(parts[at + 1]));
        if (!copy.isAbsolute() || copy.absolutePath() != target.absolutePath() ||
            !IsLeftoverCopyName(copy.fileName(), target.fileName())) {
            return Unusable(QStringLiteral("a copy it names is not beside its file"));
        }
        // Both named and target hold the absolute path. Empty was and now hashes, together with
        // earlier, make StatesOf go by file times.
        read.mark.files.push_back({parts[at + 1], parts[at + 1], parts[at], QByteArray(),
                                   Native(target.absolutePath()), QByteArray(), QByteArray()});
    }
    // Removing PairMarkSuffix (its sizeof counts the NUL, hence the - 1) leaves the file the mark
    // stands beside. That file must be the last one named, either directly or by canonical path.
    const QFileInfo beside(markPath.chopped(qsizetype(sizeof PairMarkSuffix) - 1));
    const QString last = Decoded(read.mark.files.back().target);
    if (beside.absoluteFilePath() != last &&
        (beside.canonicalFilePath().isEmpty() ||
         beside.canonicalFilePath() != QFileInfo(last).canonicalFilePath())) {
        return Unusable(QStringLiteral("it was written in another folder"));
    }
    return read;
}

}  // namespace

QByteArray HashOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

std::optional<QByteArray> HashOfFile(const QByteArray& path) {
    const RegularFileContent content = ReadRegularFile(Decoded(path));
    switch (content.result) {
        case FileRead::Missing:
            // A missing file hashes as "none", so it equals the was of a file that was absent
            // before the save.
            return QByteArray(NoFile);
        case FileRead::Unreadable:
            return std::nullopt;
        case FileRead::Read:
            break;
    }
    return HashOf(content.bytes);
}

QString TargetOf(const QString& markFolder, const QString& named) {
    const QFileInfo file(QDir::cleanPath(QDir(markFolder).absoluteFilePath(named)));
    // A link that resolves is replaced at its target. A dangling link or a plain file keeps its
    // absolute path.
    return file.isSymLink() && file.exists() ? file.canonicalFilePath() : file.absoluteFilePath();
}

int WriteMark(const QString& path, const std::vector<MarkedFile>& files) {
    // For example: "zelbo-pair-2\0a.ini\0abcdef\0\0<hash>\0<hash>\0complete", where the empty
    // fourth field means no kept copy.
    QByteArray content = FormTag;
    for (const MarkedFile& file : files) {
        for (const QByteArray& field :
             {file.named, LettersOf(file.copy), LettersOf(file.keep), file.was, file.now}) {
            content += '\0' + field;
        }
    }
    content += '\0' + MarkComplete;
    const QByteArray folder = Native(QFileInfo(path).absolutePath());
    // O_NOFOLLOW refuses a link standing at the mark's path, and O_TRUNC overwrites any old mark
    // there.
    const int fd = ::open(Native(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return errno;
    }
    // A run as root leaves the mark to the folder's owner, as the copies take their files'
    // owner: the owner's next start reads it, and may replace it.
    int error = GiveToFolderOwner(fd, Decoded(folder)) ? 0 : (errno != 0 ? errno : EPERM);
    if (error == 0) {
        error = replace_steps::WriteAll(fd, content);
    }
    if (error == 0) {
        error = replace_steps::SyncFile(fd);
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(Native(path).constData());  // a mark not synced whole is no mark
        return error;
    }
    // Syncing the folder makes the mark's entry durable before the caller's first rename.
    replace_steps::SyncFolder(folder);
    return 0;
}

ReadResult ReadMark(const QString& path) {
    const RegularFileContent content = ReadRegularFile(path, MarkBytesLimit);
    if (content.result == FileRead::Missing) {
        // Nothing there gives the default result, whose state is None.
        return {};
    }
    if (content.result == FileRead::Unreadable) {
        // Most often another user's mark (an older version's run as root): say so.
        const int readable = ::access(Native(path).constData(), R_OK) == 0 ? 0 : errno;
        return Unusable(readable != 0 ? replace_steps::ErrnoText(readable)
                                      : QStringLiteral("it is no regular file of a mark's size"));
    }
    const QList<QByteArray> parts = content.bytes.split('\0');
    // WriteMark adds the trailer last and syncs the mark before any rename. A mark without the
    // trailer was therefore cut while being written.
    if (parts.back() != MarkComplete) {
        return {ReadResult::State::CutShort, QString(), {}};
    }
    // Any first field other than FormTag is read as the earlier form, whose first field is a
    // copy's path.
    ReadResult read = parts.front() == FormTag
                          ? ReadCurrentForm(parts, QFileInfo(path).absolutePath())
                          : ReadEarlierForm(parts, path);
    // The earlier form compares the files' times against this modification time.
    read.mark.written = content.status.st_mtim;
    return read;
}

QString SetMarkAside(const QString& path, int* error) {
    for (int attempt = 0; attempt < AsideAttempts; ++attempt) {
        const QString aside = path + QLatin1String(AsideInfix) + replace_steps::RandomLettersText();
        struct stat st {};
        // Any existing entry, including a link, is skipped, and a new random name is tried, up to
        // AsideAttempts times.
        if (::lstat(Native(aside).constData(), &st) == 0) {
            continue;
        }
        *error = replace_steps::RenameFile(Native(path), Native(aside));
        if (*error == 0) {
            replace_steps::SyncFolder(Native(QFileInfo(path).absolutePath()));
            return aside;
        }
        // A rename failure ends the attempts at once, with error holding its errno.
        return QString();
    }
    *error = EEXIST;
    return QString();
}

QStringList MarksSetAside(const QString& path) {
    const QFileInfo mark(path);
    QStringList found;
    for (const QString& name :
         mark.absoluteDir().entryList({mark.fileName() + QLatin1String(AsideInfix) + u'*'},
                                      QDir::AllEntries | QDir::Hidden | QDir::System)) {
        found.append(mark.absoluteDir().filePath(name));
    }
    return found;
}

}  // namespace platform::replace_mark
