// The commit mark of files replaced together (file_replace.h): a small file beside the last of
// them ("config.ini.zelbo-pair"), written and synced once every copy is complete and before the
// first rename, so that the next start can finish what a kill cut short, and only over what it
// was cut from. Its fields are NUL-separated: "zelbo-pair-2"; then for each file, in the order of
// the renames, its path relative to the mark's folder (a link is followed when the mark is
// read, so a moved or copied folder keeps its meaning), the six letters that name its copy, those
// of the copy that keeps its old content (empty: none kept), the SHA-256 of the content the
// rename replaces ("none": no file was there) and of the content it puts there; last "complete".
// The earlier form, which older versions of the program wrote and a start after an update may
// meet, holds each copy's and file's absolute path, then "complete"; it has no content hashes,
// so it is checked by the times of the files and of the mark.
// The mark belongs to its folder's owner, whoever wrote it: the owner's next start must read it.
// No state; the thread of the replace or of start-up (one save at a time).
#pragma once

#include <time.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform::replace_mark {

// The hash of a file that is not there.
inline constexpr char NoFile[] = "none";

// One file of a replace together, every path native and whole.
struct MarkedFile {
    QByteArray named;   // the file as the mark names it (relative to the mark's folder)
    QByteArray target;  // the file the rename replaces (a link's target)
    QByteArray copy;    // its new content, complete and synced, beside target
    QByteArray keep;    // its old content, kept until every rename is done; empty: none kept
    QByteArray folder;  // target's folder, synced after each change in it
    QByteArray was;     // hash of the content the rename replaces (NoFile); empty: earlier form
    QByteArray now;     // hash of the content it puts there; empty: earlier form
};

struct Mark {
    std::vector<MarkedFile> files;
    bool earlier = false;  // the earlier form: no hashes
    timespec written{};    // when the mark was last written
};

QByteArray HashOf(const QByteArray& bytes);
// The hash of what path holds now: NoFile where nothing is, nullopt where it cannot be read.
std::optional<QByteArray> HashOfFile(const QByteArray& path);

// The file of that name relative to the mark's folder: its target when it is a link.
QString TargetOf(const QString& markFolder, const QString& named);

// Writes the mark of files at path, synced with its folder: 0 or errno.
int WriteMark(const QString& path, const std::vector<MarkedFile>& files);

struct ReadResult {
    enum class State { None, CutShort, Unusable, Usable } state = State::None;
    QString why;  // why it cannot be used
    Mark mark;
};
// Reads the mark at path. CutShort: it does not end with "complete" (a kill while it was being
// written, before any rename).
ReadResult ReadMark(const QString& path);

// Moves the mark at path aside, beside it, under a name no save writes to: the new path, or
// empty with error set.
QString SetMarkAside(const QString& path, int* error);
// The marks set aside beside path.
QStringList MarksSetAside(const QString& path);

}  // namespace platform::replace_mark
