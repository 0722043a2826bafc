#include "app/startup/ApplicationFolder.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace mireo {

namespace {

bool IsAbsolute(const wxString& path)
{
    if (path.empty()) {
        return false;
    }
    const wxUniChar first = path[0];
    if (first == '/' || first == '\\') {
        return true;
    }
    return path.length() >= 2 && path[1] == ':' && ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'));
}

bool IsFile(const wxString& path)
{
    return wxFileName::FileExists(path);
}

}  // namespace

wxString FindApplicationFolder(const wxString& program, const wxString& currentFolder, const wxString& variableName)
{
    if (!variableName.empty()) {
        wxString value;
        if (wxGetEnv(variableName, &value) && !value.empty()) {
            return value;
        }
    }
    if (program.empty()) {
        return wxString();
    }
    if (IsAbsolute(program)) {
        return wxPathOnly(program);
    }
    if (!currentFolder.empty()) {
        wxString folder = currentFolder;
        if (!folder.EndsWith("/")) {
            folder += '/';
        }
        const wxString path = folder + program;
        if (IsFile(path) || IsFile(path + ".exe")) {
            return wxPathOnly(path);
        }
    }
    wxPathList search;
    search.AddEnvList("PATH");
    const wxString found = search.FindAbsoluteValidPath(program);
    if (!found.empty()) {
        return wxPathOnly(found);
    }
    return wxString();
}

}  // namespace mireo
