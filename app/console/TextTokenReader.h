#pragma once
// The token reader that splits command lines: a word, a rest-of-line name
// that may hold spaces, or a quoted text, chosen by a delimiter byte.
//
//   '$'          a quoted text, or else one word ended by a space or tab
//   '%'          a quoted text, or else the rest of the line up to a tab
//   '"' or '\''  a quoted text only (empty when the input is not quoted)
//   ' ' or '\t'  one word ended by the delimiter, a tab or a line end
//
// A quoted text ends at the quote that opened it, whichever one the caller
// named. White space is space, tab, line feed and carriage return; bytes
// are not decoded. Whatever follows the token stays in the stream.

#include <cstdint>
#include <istream>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

using ByteArray = Array<char>;

// Reads one token into out (always replaced) and answers the delimiter of
// the rule that read it: for '$' and '%' the quote found or the space or tab
// chosen, otherwise the given delimiter. endOfLine is cleared first and set
// when a word ended at a line feed or carriage return. scratch gathers the
// bytes; the caller may reuse it between calls.
int ReadStreamLine(std::istream& in, String& out, ByteArray& scratch, char delimiter, bool& endOfLine);

// ReadStreamLine with a scratch buffer and a line-end flag of its own.
int ReadStreamToken(std::istream& in, String& out, char delimiter);

// The bytes before the first NUL, at most maximum; 0 for a null text.
uint32_t BoundedStrLen(const char* text, uint32_t maximum);

}  // namespace mireo
