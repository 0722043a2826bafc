#pragma once
// Readers of the installation records kept in the settings store: the
// installed content libraries ("Libraries/...") and the installations of the
// program's plug-in inside host applications ("Platforms/<name>/...").
// Each reader opens a store of its own and closes it before returning; with
// settings reads disabled every result is empty.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

namespace Settings {

// Scans stop after this many indexes at the latest.
constexpr uint32_t kMaxRecordIndex = 100000;

// Names of the installed libraries in index order and, when versions is
// given, their versions at the same positions (empty when absent). Entries
// without a name are skipped whole.
void ReadLibraryList(StringArray& names, StringArray* versions);
// The version of the library of exactly that name (case-sensitive), or the
// empty String; index receives its position or 0xFFFFFFFF.
String FindLibraryVersion(const String& name, uint32_t* index);
// "PluginVersion" of every complete installation (with "PlatformRelease"
// and "PluginVersion") of the platform, in index order; the walk ends at
// the first installation without "Id".
void ReadPluginVersions(StringArray& versions, const String& platform);
// One element per complete installation: the version registered there for
// the library, or the empty String.
void ReadPlatformLibraryVersions(StringArray& versions, const String& platform, const String& library);

}  // namespace Settings

}  // namespace mireo
