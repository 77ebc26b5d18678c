// Replacing a file so that nothing is lost: the new content goes whole into a temporary copy
// beside the file, every write checked and the copy synced, and only then is the copy renamed
// over the file. A full disk, a write error or a kill leaves the old file exactly as it was. The
// copy gets the old file's owner (where the program may give it, as root), group and mode, so a
// run as root never takes a user's file.
// Temporary copies are named "<file>.zelbo-tmp-" and six random letters or digits: a name no user
// gives a file, so start-up may remove them (ini_leftovers.h) without touching anything else.
// Several files replaced together (the macro file with config.ini, whose buttons name its macros
// by place) are all written or none: every copy is prepared, and the old content of each file
// but the last kept in a copy of its own, before any is renamed; a commit mark beside the last
// file (replace_mark.h), written and synced once all that is complete, lets the next start finish
// renames a kill cut short, and only over what they were cut from. A rename that fails puts the
// files renamed before it back.
// No state but the test seams; any thread (callers serialise writes to one file).
#pragma once

#include <sys/types.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <span>

namespace platform {

// The fixed part of a temporary copy's name, after the file's own name.
inline constexpr char TemporaryCopyMark[] = ".zelbo-tmp-";
// The commit mark of files replaced together, after the last file's name.
inline constexpr char PairMarkSuffix[] = ".zelbo-pair";

// What a write did: ok, or why the file could not be written ("Permission denied", "No space
// left on device", ...), for the log and the user. written: the file was replaced. otherFailed:
// it was not written because a file to be written with it could not be.
struct WriteResult {
    bool ok = true;
    QString reason;
    bool written = false;
    bool otherFailed = false;
};

// Replaces path (a link's target, resolved by the caller) with bytes.
WriteResult ReplaceFileSafely(const QString& path, const QByteArray& bytes);

// One file of a replace together: target is the file to replace (a link's target), bytes its
// new content, name the file as the caller names it (the link, or target itself), by which the
// commit mark finds it again.
struct FileReplace {
    QString target;
    QByteArray bytes;
    QString name;
};

// Replaces every file or none: each copy is prepared first; any failure before the renames
// removes them all, and a rename that fails puts the files renamed before it back, so every
// file is as it was. markBeside names the file beside which the commit mark stands
// (FinishInterruptedReplace takes the same name). Returns, when it fails, which file (index into
// files) failed in failedIndex; written is then set only when the files before it were renamed
// and could not be put back (the mark stays, and the next start finishes or undoes the rest).
WriteResult ReplaceFilesTogether(std::span<const FileReplace> files, const QString& markBeside,
                                 int* failedIndex);

// What start-up found of replaces together cut short.
struct InterruptedReplace {
    int finished = 0;         // files it renamed into place
    QStringList notes;        // what it found and did, and why, for the log
    bool marksStand = false;  // a mark stays or was set aside: no leftover copy may go
};

// At start-up, before the leftover copies are removed: a commit mark beside markBeside means a
// replace together was cut short after every copy was complete. Its remaining renames are made
// while the files renamed before the kill are still what the save put there and the others still
// what it meant to replace (a rename that fails puts them all back); otherwise every file stays
// as it is. Either way its copies and the mark go. A mark cut short itself goes (nothing was
// renamed). A mark that cannot be read or used is set aside beside it, and from then on marksStand
// keeps every leftover copy.
InterruptedReplace FinishInterruptedReplace(const QString& markBeside);

// Test seams (nullptr: the system call): the calls that write the copies' bytes, sync a file
// and rename one; and work run before each rename but the first of a replace together.
using WriteCall = ssize_t (*)(int fd, const void* data, size_t size);
void SetWriteCallForTests(WriteCall call);
using SyncCall = int (*)(int fd);
void SetSyncCallForTests(SyncCall call);
using RenameCall = int (*)(const char* from, const char* to);
void SetRenameCallForTests(RenameCall call);
using BetweenRenames = void (*)();
void SetBetweenRenamesForTests(BetweenRenames hook);

}  // namespace platform
