#include "app/console/TextTokenReader.h"

namespace mireo {

namespace {

constexpr uint32_t kScratchCapacity = 30;

bool IsWhite(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsQuote(int c)
{
    return c == '"' || c == '\'';
}

// The next byte that is not white space, consumed; EOF at the end.
int SkipWhite(std::istream& in)
{
    int c = in.get();
    while (c != EOF && IsWhite(c)) {
        c = in.get();
    }
    return c;
}

// Puts a byte read by SkipWhite back so the next rule sees it again.
void PutBack(std::istream& in, int c)
{
    if (c != EOF) {
        in.clear();
        in.putback(char(c));
    }
}

// A text up to the quote that opened it (consumed, not stored) or the end.
void ReadQuoted(std::istream& in, ByteArray& token)
{
    const int first = SkipWhite(in);
    if (!IsQuote(first)) {
        PutBack(in, first);
        return;
    }
    for (int c = in.get(); c != EOF && c != first; c = in.get()) {
        token.Append(char(c));
    }
}

// A word up to the delimiter, a tab or a line end (consumed, not stored).
void ReadWord(std::istream& in, ByteArray& token, char delimiter, bool& endOfLine)
{
    int c = SkipWhite(in);
    for (; c != EOF; c = in.get()) {
        if (c == delimiter || c == '\t' || c == '\n' || c == '\r') {
            endOfLine = c == '\n' || c == '\r';
            return;
        }
        token.Append(char(c));
    }
}

}  // namespace

int ReadStreamLine(std::istream& in, String& out, ByteArray& scratch, char delimiter, bool& endOfLine)
{
    endOfLine = false;
    scratch.SetCount(0);
    int rule = delimiter;
    if (in.good() && in.peek() != EOF) {
        if (delimiter == '$' || delimiter == '%') {
            const int first = SkipWhite(in);
            PutBack(in, first);
            rule = IsQuote(first) ? first : (delimiter == '$' ? ' ' : '\t');
        }
        if (IsQuote(rule)) {
            ReadQuoted(in, scratch);
        } else {
            ReadWord(in, scratch, char(rule), endOfLine);
        }
    }
    // The token is replaced; an empty one leaves no buffer.
    out = String(scratch.Items(), scratch.Count());
    return rule;
}

int ReadStreamToken(std::istream& in, String& out, char delimiter)
{
    ByteArray scratch;
    scratch.Reserve(kScratchCapacity);
    bool endOfLine = false;
    return ReadStreamLine(in, out, scratch, delimiter, endOfLine);
}

uint32_t BoundedStrLen(const char* text, uint32_t maximum)
{
    if (text == nullptr) {
        return 0;
    }
    uint32_t length = 0;
    while (length < maximum && text[length] != 0) {
        ++length;
    }
    return length;
}

}  // namespace mireo
