#include "kernel/RepositoryList.h"

namespace mireo {

StringArray& RepositoryList::Folders()
{
    static StringArray folders;
    return folders;
}

void RepositoryList::Clear()
{
    Folders().Destroy();
}

void RepositoryList::Add(const String& folder)
{
    Folders().Append(folder);
}

bool RepositoryList::Remove(const String& folder)
{
    StringArray& folders = Folders();
    const uint32_t index = folders.Find(folder);
    if (index == StringArray::kNone) {
        return false;
    }
    folders.RemoveAt(index, 1);
    return true;
}

}  // namespace mireo
