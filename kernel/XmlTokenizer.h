#pragma once
// Character source and token operations of the scene XML reader. The text
// comes from a plain file or from the first entry of a zip archive and is
// streamed through one fixed window, so a document of any size is read
// with bounded memory. Tokens are positional: attribute names are skipped
// by their length, values are quoted or bare words, and every read at the
// end of the text marks the tokenizer failed instead of blocking.

#include <cstdint>
#include <cstdio>

#include "core/foundation/String.h"
#include "kernel/ZipArchive.h"

namespace mireo {

class XmlTokenizer {
public:
    // Size of the window the text streams through.
    static constexpr uint32_t kWindowBytes = 131072;
    // Longest value ReadQuoted collects; a longer one ends the document.
    static constexpr uint32_t kMaxValueBytes = 16u << 20;
    // Longest rest of a line SkipLine drops.
    static constexpr uint32_t kMaxSkippedLine = 2047;

    // Without a source: every read fails at once.
    XmlTokenizer();
    ~XmlTokenizer();
    XmlTokenizer(const XmlTokenizer&) = delete;
    XmlTokenizer& operator=(const XmlTokenizer&) = delete;

    // Opens a plain document; false (and failed) when it cannot be opened.
    bool OpenFile(const String& path);
    // Opens entry 0 of a zip archive; false (and failed) when the archive or
    // its entry cannot be opened.
    bool OpenZipEntry(const String& path);

    // No character is left.
    bool AtEnd();
    // A read met the end of the text or the value limit.
    bool Failed() const { return failed_; }
    bool AtEndOrFailed() { return failed_ || AtEnd(); }

    // Skips white space, then as many characters as the literal has
    // without comparing them; for ">" the rest of the line is dropped too.
    void ExpectToken(const char* literal);
    // Skips white space and reads one value: quoted by '"' or '\'' (the
    // quotes dropped, line breaks kept) or a bare word ended by white
    // space. LineEnded tells whether a bare word ended at a line break.
    void ReadQuoted(String& out);
    bool LineEnded() const { return lineEnded_; }
    // Skips white space and consumes one character; 0 at the end.
    char ReadChar();
    void SkipWhitespace();
    // Drops up to count characters, or through the stop character.
    void Skip(uint32_t count, int stop);
    // Drops the rest of the line through its line feed.
    void SkipLine() { Skip(kMaxSkippedLine, '\n'); }
    // Drops characters through the next carriage return or line feed.
    void SkipLineEnd();

    // Numbers as a stream extraction reads them: white space skipped, the
    // longest number prefix taken. A number that does not parse, or does
    // not fit, reads as 0 and reading goes on after it.
    float ReadFloat();
    double ReadDouble();
    uint32_t ReadUnsigned();
    uint16_t ReadUnsigned16();

    // Share of the document consumed, 0 to 1.
    float GetProgress() const;
    void SetFileSize(uint64_t size) { fileSize_ = size; }

private:
    int Peek();
    int Get();
    bool Fill();
    // Collects the characters of a number (sign, digits, point, exponent).
    uint32_t ScanNumber(char* out, uint32_t capacity, bool integer);

    FILE* file_ = nullptr;
    ZipEntryReader zip_;
    char* window_ = nullptr;
    uint32_t fill_ = 0;
    uint32_t position_ = 0;
    uint64_t consumed_ = 0;
    uint64_t fileSize_ = 0;
    bool sourceDone_ = true;
    bool failed_ = false;
    bool lineEnded_ = false;
};

}  // namespace mireo
