#include "core/foundation/LibraryCredits.h"

#include <mutex>
#include <vector>

namespace mireo {

namespace {

std::mutex& CreditsLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<LibraryCredit>& Credits()
{
    static std::vector<LibraryCredit> credits;
    return credits;
}

}  // namespace

void LibraryCredits::Add(const LibraryCredit& credit)
{
    const std::lock_guard<std::mutex> guard(CreditsLock());
    for (LibraryCredit& existing : Credits()) {
        if (existing.name == credit.name) {
            existing = credit;
            return;
        }
    }
    Credits().push_back(credit);
}

void LibraryCredits::Remove(const std::string& name)
{
    const std::lock_guard<std::mutex> guard(CreditsLock());
    std::erase_if(Credits(), [&](const LibraryCredit& credit) { return credit.name == name; });
}

std::vector<LibraryCredit> LibraryCredits::List()
{
    const std::lock_guard<std::mutex> guard(CreditsLock());
    return Credits();
}

std::string LibraryCredits::FormatLine(const LibraryCredit& credit)
{
    const char* version = credit.version != nullptr ? credit.version() : nullptr;
    std::string line = "This program uses " + credit.name;
    if (!credit.notice.empty()) {
        line += " " + credit.notice;
    }
    line += " (Version ";
    line += version != nullptr && version[0] != '\0' ? version : "unknown";
    return line + ")";
}

}  // namespace mireo
