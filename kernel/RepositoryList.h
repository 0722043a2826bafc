#pragma once
// The process-wide list of repository folders in which Kernel::ResolveFilePath
// looks for a file by its bare name. Entries are folder texts as given,
// normally with their trailing separator.

#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

class RepositoryList {
public:
    static StringArray& Folders();
    // Empties the list and frees its storage.
    static void Clear();
    // Appends the text; duplicates are kept.
    static void Add(const String& folder);
    // Removes the first entry equal to the text; false when there is none.
    static bool Remove(const String& folder);
};

}  // namespace mireo
