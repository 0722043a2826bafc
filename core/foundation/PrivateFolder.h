#pragma once
// Folders that belong to this user alone: made exclusively (never an
// existing folder or a link someone else put there) and readable by the
// owner only. For session and temporary folders in shared places.

#include "core/foundation/String.h"

namespace mireo {

// Makes the folder now, owner-only. False when anything (a file, a folder,
// a link) already has that name or the parent is missing.
bool CreatePrivateFolder(const char* path);

// True when the path names a real folder (not a link) owned by this user.
bool IsOwnFolder(const char* path);

// A new owner-only folder with a unique name that begins with prefix, in
// the system's temporary folder ($TMPDIR when it is an absolute path, else
// /tmp). The empty String when none can be made.
String CreatePrivateTemporaryFolder(const char* prefix);

}  // namespace mireo
