#pragma once
// Text operations on parameter and message paths. A path begins with "./"
// and holds segments separated by "/": every segment but the last leads into
// a child (a child name, the wildcard "*", or a braced selector), the last
// names a parameter or message. Texts without "./" are plain names.
// All comparisons are byte by byte and case-sensitive.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

// What ParsePathSelector found at the start of a path.
enum SelectorKind : int32_t {
    SelectorNone = -1,
    SelectorLabel = 0,     // "{label:X}": class name
    SelectorType = 1,      // "{type:X}": kind name
    SelectorIndex = 2,     // "{index:list}": position among matched children
    SelectorProperty = 3,  // "{property:N=V}" or "{N=V}": parameter value text
    SelectorAnyDepth = 4,  // "...": matches at any depth
};

// True when the text begins with "./".
bool IsRelativePath(const String& text);
// Number of "/" minus one; 0 for a plain name.
int32_t PathDepth(const String& text);
// "./name/" for a name; a path only gets a closing "/" when it lacks one.
String PathChildHead(const String& text);
// The path placed under a prefix such as "./Diffuse/".
String PathJoinSelected(const String& path, const String& prefix);
// Every entry placed under the prefix, in place.
void PrefixPathList(StringArray& list, const String& prefix);
// The path below its first segment: "./" + rest while a "/" remains, else the bare name.
String PathRest(const String& path);
// The text after the first segment and its "/", without a new "./".
String PathAfterPrefix(const String& path);
// The text after the last "/".
String PathLastSegment(const String& path);
// The first segment when a "/" follows it; empty otherwise.
String PathFirstSegment(const String& path);
// The segment before the last one.
String PathParentName(const String& path);
// True when some segment after the first character is a lone "*".
bool PathHasWildcard(const String& text);
// True when the text is a prefix of the pattern, or the pattern reaches a
// "*" segment first (then *starDecided is set).
bool WildcardMatch(const String& pattern, const String& text, bool* starDecided);
// The rest below a child reached by its head (a fixed skip of the head).
String PathAfterHead(const String& path, const String& head);
// The rest below a child reached through a "*" segment standing for its head.
String PathSplitFirst(const String& path, const String& head);
// The selector at the start of the path and its value text (kinds 0 to 3).
SelectorKind ParsePathSelector(const String& path, String& value);

}  // namespace mireo
