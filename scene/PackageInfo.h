#pragma once
// The parsed info text of a library package: an ordered list of key/value
// pairs. Keys may repeat; every lookup takes the first pair whose key
// equals the wanted one ignoring ASCII case.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

class PackageInfo {
public:
    // Longest line the parser takes; a line of this length or more ends it.
    static constexpr uint32_t kMaxLineLength = 2000;

    // Appends the pairs of an info text: "key=value" lines (split at the
    // first '=', both sides trimmed) whatever they hold, and the first three
    // lines without '=' as "name", "version" and "author", each only when
    // no pair with exactly that key exists yet. Empty lines are skipped.
    void Parse(const String& text);
    // Appends the pair; an earlier pair with the same key keeps precedence.
    void Add(const String& key, const String& value);
    // The value of the first matching pair; empty when none matches.
    String Get(const String& key) const;

    uint32_t Count() const { return keys_.Count(); }
    const String& KeyAt(uint32_t index) const { return keys_[index]; }
    const String& ValueAt(uint32_t index) const { return values_[index]; }

private:
    StringArray keys_;
    StringArray values_;
};

}  // namespace mireo
