#include "kernel/ZivoToolkit.h"

#include <cstdio>
#include <cstring>

#include "core/foundation/FileSystem.h"
#include "core/runtime/KernelSettings.h"

namespace mireo {

String& ZivoToolkit::Choice()
{
    static String choice;
    return choice;
}

String& ZivoToolkit::HostChoice()
{
    static String choice("*");
    return choice;
}

void ZivoToolkit::SetHostChoice(const String& choice)
{
    HostChoice().Assign(choice);
}

String ZivoToolkit::FilePath()
{
    // Without an application folder there is no file (never the root's).
    if (GetApplicationFolder().IsEmpty()) {
        return String();
    }
    return String::ConcatText(GetApplicationFolder(), "/ZivoToolkit.txt");
}

String ZivoToolkit::ReadChoice(const char* path)
{
    if (path == nullptr || path[0] == 0 || !FileExists(path)) {
        return String("*");
    }
    FILE* file = OpenFile(path, "r");
    if (file == nullptr) {
        return String();
    }
    char line[kMaxChoiceLength + 1];
    String choice;
    if (std::fgets(line, sizeof line, file) != nullptr) {
        size_t length = std::strcspn(line, "\r\n");
        choice = String::FromTextN(line, uint32_t(length));
    }
    std::fclose(file);
    return choice;
}

void ZivoToolkit::LoadStoredChoice()
{
    const String path = FilePath();
    Choice() = ReadChoice(path.GetText());
    SetHostChoice(Choice());
}

bool WriteZivoToolkitChoice(Kernel*, const String& choice)
{
    const String path = ZivoToolkit::FilePath();
    if (path.IsEmpty()) {
        return false;
    }
    FILE* file = OpenFile(path.GetText(), "w");
    if (file == nullptr) {
        return false;
    }
    bool good = std::fputs(choice.GetText(), file) >= 0;
    good = std::fputc('\n', file) != EOF && good;
    good = std::fflush(file) == 0 && good && !std::ferror(file);
    return std::fclose(file) == 0 && good;
}

}  // namespace mireo
