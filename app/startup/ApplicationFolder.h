#pragma once
// Finding the folder that holds the running program.

#include <wx/string.h>

namespace mireo {

// The program's folder: the value of the environment variable named
// variableName when it is set and not empty (as it stands); else the folder
// of an absolute program path; else of currentFolder + program when that
// file (or with ".exe") exists; else of the first folder of PATH that holds
// the program. Empty when none applies.
wxString FindApplicationFolder(const wxString& program, const wxString& currentFolder, const wxString& variableName);

}  // namespace mireo
