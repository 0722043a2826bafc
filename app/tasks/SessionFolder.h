#pragma once
// The session folder of a program run: the temporary folder that holds the
// image history, the network transfer folders "/Download" and "/Upload" and
// unpacked packages. Made (or taken over) once at start-up and removed at
// exit; the slot-0 history image and the current image are kept beside it.
//
// Numbered folders T/Session_00000000, T/Session_00000001, ... are made
// exclusively and readable by their owner only, so a name someone else
// placed in a shared temporary folder is skipped, never used. A folder of
// an earlier run is taken over only when it is this user's own real folder
// and its "/delete.me" marker is older than the reuse age.

#include <cstdint>

#include "core/foundation/String.h"

namespace mireo {

// Makes or takes over the session folder below the temporary folder T;
// hours is the reuse age of marked folders, -1 never reuses. Does nothing
// when a session folder is already set.
void CreateSessionFolder(const String& temporaryFolder, int32_t hours);
// A marked session folder of an earlier run, older than hours, with its
// marker removed; or the empty String.
String FindReusableSessionFolder(const String& temporaryFolder, int32_t hours);
// Takes the folder given on the command line (its marker removed).
void AdoptSessionFolder(const String& folder);
// Ensures the transfer subfolders and records the folder, also for the kernel.
void UseSessionFolder(const String& folder);
// The session folder, empty before start-up and after CloseSessionFolder.
String GetAppSessionFolder();
// At exit: keeps the slot-0 and current images in the parent folder,
// removes the session folder and forgets it.
void CloseSessionFolder();

}  // namespace mireo
