// A run as root on a user's folder acts as that folder's owner would. What it makes there (a
// file, a folder, the temporary copy of a save) goes to the owner and group of the folder it is
// made in, so the user's own later runs may change it; modes stay as the umask gives them. And it
// writes through no link to what that user may not write: a link, in a file's place or a folder's
// on the way to it, is followed for the owner of the folder that holds it, and a write it leads to
// a file, or into a folder, which that owner may not write is refused, as the user's own run would
// fail it. Links in root's own folders are root's to follow.
// Run as anyone else, the kernel holds the program to its user's rights and nothing here acts.
// No state; any thread.
#pragma once

#include <QString>
#include <optional>

namespace platform {

// Gives fd, just made by this run in folder, to the folder's owner and group. False when it
// could not be given (it stays this run's); true, doing nothing, unless run as root.
bool GiveToFolderOwner(int fd, const QString& folder);

// The same for the file or folder at path (never a link's target), in the folder holding it.
bool GiveToOwnerOfItsFolder(const QString& path);

// Makes folder and every folder missing above it, each given as above. False when folder cannot
// be made, or only through a link that may not be written through.
bool MakeFolders(const QString& folder);

// Why a write at path (the file there replaced, or a file or folder made there) must not go
// ahead: a link on the way leads where the owner of the folder holding that link may not write.
// nullopt when it may, and always unless run as root.
std::optional<QString> RefusedLinkWrite(const QString& path);

}  // namespace platform
