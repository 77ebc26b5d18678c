// The steps every replace is made of (file_replace.h): a complete, synced copy beside the file,
// and the renames, unlinks and syncs that put it in place, each through the test seams. Shared
// by the replace of one file, the replace of several together and the commit mark
// (replace_mark.h); nothing outside the platform layer uses them. No state but the seams; any
// thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/file_replace.h"

namespace platform::replace_steps {

QByteArray Native(const QString& path);
QString ErrnoText(int error);
WriteResult Failed(int error);

// Every byte through the write seam: 0, or the errno that ended it (a short write is continued).
int WriteAll(int fd, const QByteArray& bytes);
// fsync through the seam: 0 or errno.
int SyncFile(int fd);
// The folder's own entry list on disk, after a rename or unlink in it; a failure changes nothing
// for the files. folder is a native path.
void SyncFolder(const QByteArray& folder);
// rename through the seam: 0 or errno.
int RenameFile(const QByteArray& from, const QByteArray& to);

// The test hook run before each rename but the first of a replace together.
void RunBetweenRenames();

// Six random letters or digits: the part of a copy's name after TemporaryCopyMark.
QString RandomLettersText();

// The whole of bytes in a synced copy beside target, with target's owner (where this user may
// give it) and mode, or nothing: the copy's name, or nullopt with result saying why.
std::optional<QString> PrepareCopy(const QString& target, const QByteArray& bytes,
                                   WriteResult& result);

}  // namespace platform::replace_steps
