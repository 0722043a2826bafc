#pragma once
// Adding entries to the installation records of the settings store, for
// the installation manager: a content library in the studio's own list and
// a content library of a host-plug-in installation. Every write goes
// through AppConfig::Write, so nothing is written while writes are disabled.

#include "core/foundation/String.h"

namespace mireo {

// Rewrites the entry of that name (exact, case-sensitive) or appends one
// and raises "Libraries/Libraries". True only when every write succeeded.
bool RegisterLibrary(const String& name, const String& version, const String& author);

// In the first complete installation of the platform whose "Id" is
// installationId: rewrites the library of that name or takes the first free
// index. False when no installation matched (nothing written).
bool RegisterPlatformLibrary(const String& platform, const String& installationId, const String& library,
                             const String& version, const String& author);

}  // namespace mireo
