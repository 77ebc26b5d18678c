// Files replaced together (file_replace.h): the renames one after another, the files put back
// when one fails, and start-up's finish of what a kill cut short.
// At every moment each file holds its old content or its new one, and the mark, synced before
// the first rename, says which copies hold what: a kill anywhere leaves the next start either
// every file's old content (before the first rename, or once they are put back), every new one
// (after the last rename), or a cut it can tell from the hashes and finish.
#include "platform/file_replace.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/file_replace_steps.h"
#include "platform/folder_owner.h"
#include "platform/regular_file.h"
#include "platform/replace_mark.h"

namespace platform {
namespace {

using replace_mark::MarkedFile;
using replace_steps::ErrnoText;
using replace_steps::Failed;
using replace_steps::Native;
using replace_steps::RenameFile;
using replace_steps::SyncFolder;

QString NameOf(const MarkedFile& file) {
    return QFileInfo(QFile::decodeName(file.named)).fileName();
}

QString NamesOf(const std::vector<MarkedFile>& files) {
    QStringList names;
    for (const MarkedFile& file : files) {
        names.append(NameOf(file));
    }
    return names.join(QStringLiteral(" and "));
}

// The copies and the kept old contents go first, then the mark: a kill in between, or a removal
// the disk has not yet seen, leaves a mark whose next reading finds the files as this one did.
void RemoveAll(const std::vector<MarkedFile>& files, const QByteArray& mark) {
    for (const MarkedFile& file : files) {
        for (const QByteArray* path : {&file.copy, &file.keep}) {
            if (!path->isEmpty()) {
                ::unlink(path->constData());
            }
        }
    }
    if (!mark.isEmpty()) {
        ::unlink(mark.constData());
        SyncFolder(Native(QFileInfo(QFile::decodeName(mark)).absolutePath()));
    }
}

// The file as it was before its rename: its kept old content renamed back, or, where no file
// was there, the new one removed. 0 or errno.
int PutBack(const MarkedFile& file) {
    int error = ENOENT;  // an earlier mark kept no old content
    if (!file.keep.isEmpty()) {
        error = RenameFile(file.keep, file.target);
    } else if (file.was == replace_mark::NoFile) {
        error = ::unlink(file.target.constData()) == 0 ? 0 : errno;
    }
    if (error == 0) {
        SyncFolder(file.folder);
    }
    return error;
}

struct Renamed {
    size_t failed = 0;  // files.size(): every rename was made
    int error = 0;
    int putBackError = 0;  // 0: the files renamed before the failed one are back as they were
    size_t notPutBack = 0;
};

// Renames the copies of files[from...] into place in order; when one fails, the files before it
// are put back, the last renamed first.
Renamed RenameInOrder(const std::vector<MarkedFile>& files, size_t from) {
    for (size_t i = from; i < files.size(); ++i) {
        if (i > 0) {
            replace_steps::RunBetweenRenames();
        }
        if (const int error = RenameFile(files[i].copy, files[i].target); error != 0) {
            Renamed renamed{i, error};
            for (size_t j = i; j-- > 0;) {
                if (const int putBack = PutBack(files[j]); putBack != 0) {
                    renamed.putBackError = putBack;
                    renamed.notPutBack = j;
                    break;
                }
            }
            return renamed;
        }
        SyncFolder(files[i].folder);
    }
    return {files.size()};
}

void RemoveCopies(const std::vector<QString>& copies) {
    for (const QString& copy : copies) {
        ::unlink(Native(copy).constData());
    }
}

// What ReplaceFilesTogether does for two files or more.
WriteResult ReplaceMarked(std::span<const FileReplace> files, const std::vector<QString>& copies,
                          const QString& mark, int* failedIndex) {
    const QDir markFolder = QFileInfo(mark).absoluteDir();
    std::vector<MarkedFile> marked;
    for (size_t i = 0; i < files.size(); ++i) {
        const QString& named = files[i].name.isEmpty() ? files[i].target : files[i].name;
        marked.push_back({Native(markFolder.relativeFilePath(QFileInfo(named).absoluteFilePath())),
                          Native(files[i].target), Native(copies[i]), QByteArray(),
                          Native(QFileInfo(files[i].target).absolutePath()), QByteArray(),
                          replace_mark::HashOf(files[i].bytes)});
    }
    // What each rename replaces, and the old content of every file but the last, kept whole
    // until the renames are done: a rename that fails puts the files before it back.
    for (size_t i = 0; i < files.size(); ++i) {
        const RegularFileContent old = ReadRegularFile(files[i].target);
        WriteResult result{false, QStringLiteral("it cannot be read")};
        bool failed = old.result == FileRead::Unreadable;
        if (old.result == FileRead::Read && i + 1 < files.size()) {
            const std::optional<QString> keep =
                replace_steps::PrepareCopy(files[i].target, old.bytes, result);
            failed = !keep;
            marked[i].keep = keep ? Native(*keep) : QByteArray();
        }
        if (failed) {
            RemoveAll(marked, QByteArray());
            *failedIndex = static_cast<int>(i);
            return result;
        }
        marked[i].was = old.result == FileRead::Read ? replace_mark::HashOf(old.bytes)
                                                     : QByteArray(replace_mark::NoFile);
    }
    if (const int error = replace_mark::WriteMark(mark, marked); error != 0) {
        RemoveAll(marked, QByteArray());
        *failedIndex = static_cast<int>(files.size()) - 1;
        return Failed(error);
    }
    const Renamed renamed = RenameInOrder(marked, 0);
    if (renamed.failed < files.size()) {
        *failedIndex = static_cast<int>(renamed.failed);
        WriteResult result = Failed(renamed.error);
        if (renamed.putBackError == 0) {
            RemoveAll(marked, Native(mark));
            return result;
        }
        // The mark stays: the next start finishes the save, or puts the files back.
        result.written = true;
        result.reason += QStringLiteral(", and ") + NameOf(marked[renamed.notPutBack]) +
                         QStringLiteral(", written before it, could not be put back (") +
                         ErrnoText(renamed.putBackError) +
                         QStringLiteral("): the next start completes the save");
        return result;
    }
    RemoveAll(marked, Native(mark));
    return {true, QString(), true};
}

// ---- start-up ----------------------------------------------------------------------------

bool NotAfter(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec <= b.tv_nsec);
}

// Where each file of a mark stands: as the save put it there, still as it was before, and
// whether its copy is whole. The current form tells by content; the earlier one by the copies
// left and the files' times against the mark's: a file renamed from its copy was written before
// the mark, a file not yet replaced has not changed since it.
struct FileStates {
    std::vector<bool> saved, before, copyWhole;
};

std::optional<FileStates> StatesOf(const replace_mark::Mark& mark) {
    FileStates states;
    for (const MarkedFile& file : mark.files) {
        struct stat copy {};
        const bool copyThere = ::lstat(file.copy.constData(), &copy) == 0;
        if (!mark.earlier) {
            const std::optional<QByteArray> now = replace_mark::HashOfFile(file.target);
            if (!now) {
                return std::nullopt;
            }
            states.saved.push_back(*now == file.now);
            states.before.push_back(*now == file.was);
            states.copyWhole.push_back(copyThere && S_ISREG(copy.st_mode) &&
                                       replace_mark::HashOfFile(file.copy) == file.now);
            continue;
        }
        struct stat target {};
        const bool targetThere = ::stat(file.target.constData(), &target) == 0;
        states.saved.push_back(!copyThere && targetThere && NotAfter(target.st_mtim, mark.written));
        states.before.push_back(copyThere &&
                                (!targetThere || NotAfter(target.st_ctim, mark.written)));
        states.copyWhole.push_back(copyThere && S_ISREG(copy.st_mode));
    }
    return states;
}

void SetAside(const QString& mark, const QString& why, InterruptedReplace& done) {
    int error = 0;
    const QString aside = replace_mark::SetMarkAside(mark, &error);
    done.marksStand = true;
    done.notes.append(QStringLiteral("The commit mark ") + mark +
                      QStringLiteral(" of an interrupted save cannot be used (") + why +
                      (aside.isEmpty() ? QStringLiteral("); it cannot be set aside either (") +
                                             ErrnoText(error) + u')'
                                       : QStringLiteral("); set aside as ") + aside));
}

void Finish(const replace_mark::Mark& mark, const QString& markPath, InterruptedReplace& done) {
    const std::vector<MarkedFile>& files = mark.files;
    const QString save = QStringLiteral("An interrupted save of ") + NamesOf(files);
    const std::optional<FileStates> states = StatesOf(mark);
    if (!states) {
        SetAside(markPath, QStringLiteral("a file it names cannot be read"), done);
        return;
    }
    size_t renamed = 0;
    while (renamed < files.size() && states->saved[renamed]) {
        ++renamed;
    }
    if (renamed == files.size()) {
        RemoveAll(files, Native(markPath));
        done.notes.append(save + QStringLiteral(" was complete"));
        return;
    }
    // Finished only over what it was cut from: the files renamed before the kill still hold what
    // the save put there, the others what it meant to replace, and their copies are whole. A
    // save cut before its first rename, or put back, is not finished either.
    QString why;
    if (renamed == 0) {
        why = NameOf(files[0]) + QStringLiteral(" is not what the save put there");
    }
    for (size_t i = renamed; i < files.size() && why.isEmpty(); ++i) {
        if (!states->before[i]) {
            why = NameOf(files[i]) + QStringLiteral(" has changed since the save");
        } else if (!states->copyWhole[i]) {
            why =
                QStringLiteral("the copy of ") + NameOf(files[i]) + QStringLiteral(" is not whole");
        } else if (const std::optional<QString> refused =
                       RefusedLinkWrite(QDir(QFileInfo(markPath).absolutePath())
                                            .absoluteFilePath(QFile::decodeName(files[i].named)))) {
            // A run as root finishes for the folder's owner, never through their link to a
            // file they may not write.
            why = NameOf(files[i]) + QStringLiteral(": ") + *refused;
        }
    }
    if (!why.isEmpty()) {
        RemoveAll(files, Native(markPath));
        done.notes.append(save + QStringLiteral(" is not finished, as ") + why +
                          QStringLiteral(": every file stays as it is"));
        return;
    }
    const Renamed finish = RenameInOrder(files, renamed);
    if (finish.failed == files.size()) {
        RemoveAll(files, Native(markPath));
        done.finished = static_cast<int>(files.size() - renamed);
        done.notes.append(QStringLiteral("Finished an interrupted save of ") + NamesOf(files));
        return;
    }
    const QString failed = save + QStringLiteral(" cannot be finished (") +
                           NameOf(files[finish.failed]) + QStringLiteral(": ") +
                           ErrnoText(finish.error) + QStringLiteral(")");
    if (finish.putBackError == 0) {
        RemoveAll(files, Native(markPath));
        done.notes.append(failed + QStringLiteral(": every file is put back as it was"));
        return;
    }
    done.marksStand = true;
    done.notes.append(failed + QStringLiteral(", nor ") + NameOf(files[finish.notPutBack]) +
                      QStringLiteral(" put back (") + ErrnoText(finish.putBackError) +
                      QStringLiteral("): the commit mark stays for the next start"));
}

}  // namespace

WriteResult ReplaceFilesTogether(std::span<const FileReplace> files, const QString& markBeside,
                                 int* failedIndex) {
    std::vector<QString> copies;
    for (size_t i = 0; i < files.size(); ++i) {
        WriteResult result;
        const std::optional<QString> copy =
            replace_steps::PrepareCopy(files[i].target, files[i].bytes, result);
        if (!copy) {
            RemoveCopies(copies);
            *failedIndex = static_cast<int>(i);
            return result;
        }
        copies.push_back(*copy);
    }
    if (files.size() > 1) {
        return ReplaceMarked(files, copies, markBeside + QLatin1String(PairMarkSuffix),
                             failedIndex);
    }
    if (const int error = RenameFile(Native(copies[0]), Native(files[0].target)); error != 0) {
        RemoveCopies(copies);
        *failedIndex = 0;
        return Failed(error);
    }
    SyncFolder(Native(QFileInfo(files[0].target).absolutePath()));
    return {true, QString(), true};
}

InterruptedReplace FinishInterruptedReplace(const QString& markBeside) {
    InterruptedReplace done;
    const QString mark = markBeside + QLatin1String(PairMarkSuffix);
    const replace_mark::ReadResult read = replace_mark::ReadMark(mark);
    switch (read.state) {
        case replace_mark::ReadResult::State::None:
            break;
        case replace_mark::ReadResult::State::CutShort:
            // Synced before the first rename: one cut short saw no rename, and its copies are
            // leftovers like any other.
            ::unlink(Native(mark).constData());
            SyncFolder(Native(QFileInfo(mark).absolutePath()));
            done.notes.append(
                QStringLiteral("A save together was cut before its commit mark was "
                               "complete: no file was replaced"));
            break;
        case replace_mark::ReadResult::State::Unusable:
            SetAside(mark, read.why, done);
            break;
        case replace_mark::ReadResult::State::Usable:
            Finish(read.mark, mark, done);
            break;
    }
    for (const QString& aside : replace_mark::MarksSetAside(mark)) {
        done.marksStand = true;
        done.notes.append(QStringLiteral("Leftover copies are kept while ") + aside +
                          QStringLiteral(" stands"));
    }
    return done;
}

}  // namespace platform
