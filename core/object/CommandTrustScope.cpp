#include "core/object/CommandTrustScope.h"

#include <cstring>

namespace mireo {

namespace {

thread_local CommandTrust currentTrust = CommandTrust::Untrusted;
thread_local bool scopeOpen = false;
thread_local RefusalReporter* currentReporter = nullptr;

// First words that write files or load code.
constexpr const char* kRefusedWordStarts[] = {"Save", "Write", "Export", "Pack", "Unpack", "Zip", "Unzip",
                                              "LoadPlugin"};
// First words whose arguments carry code addresses.
constexpr const char* kAddressWords[] = {"Fill", "Render callback"};

bool StartsWithWord(const char* text, const char* word)
{
    const size_t length = std::strlen(word);
    return std::strncmp(text, word, length) == 0 && (text[length] == 0 || text[length] == ' ');
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A "0x" number of more than eight digits: nothing but an address needs one.
bool HoldsAddress(const char* text)
{
    for (const char* p = text; *p != 0; ++p) {
        if (p[0] != '0' || (p[1] != 'x' && p[1] != 'X') || (p != text && IsHexDigit(p[-1]))) {
            continue;
        }
        uint32_t digits = 0;
        while (IsHexDigit(p[2 + digits])) {
            ++digits;
        }
        if (digits > 8) {
            return true;
        }
    }
    return false;
}

}  // namespace

CommandTrust CurrentCommandTrust()
{
    return currentTrust;
}

CommandTrustScope::CommandTrustScope(CommandTrust trust) : previousTrust_(currentTrust), previousOpen_(scopeOpen)
{
    if (trust == CommandTrust::Untrusted) {
        currentTrust = CommandTrust::Untrusted;
    } else if (!scopeOpen) {
        currentTrust = CommandTrust::Trusted;
    }
    scopeOpen = true;
}

CommandTrustScope::~CommandTrustScope()
{
    currentTrust = previousTrust_;
    scopeOpen = previousOpen_;
}

bool IsRefusedDelivery(const String& text)
{
    if (currentTrust == CommandTrust::Trusted) {
        return false;
    }
    const char* chars = text.GetText();
    // A walk hands a child "./<word> ..." when the text goes on like a path.
    const char* word = chars;
    while (*word == '.' || *word == '/') {
        ++word;
    }
    for (const char* start : kRefusedWordStarts) {
        if (std::strncmp(word, start, std::strlen(start)) == 0) {
            return true;
        }
    }
    for (const char* addressWord : kAddressWords) {
        if (StartsWithWord(word, addressWord)) {
            return true;
        }
    }
    return std::strncmp(word, "System/", 7) == 0 || HoldsAddress(chars);
}

RefusalReportScope::RefusalReportScope(RefusalReporter& reporter) : previous_(currentReporter)
{
    currentReporter = &reporter;
}

RefusalReportScope::~RefusalReportScope()
{
    currentReporter = previous_;
}

bool RefuseDelivery(const String& text)
{
    if (!IsRefusedDelivery(text)) {
        return false;
    }
    if (currentReporter != nullptr) {
        currentReporter->ReportRefusal(text);
    }
    return true;
}

}  // namespace mireo
