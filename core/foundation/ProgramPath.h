#pragma once
// Where the running program lives.

#include "core/foundation/String.h"

namespace mireo {

// The folder of the running program's file, or the empty String.
String GetProgramFolder();

}  // namespace mireo
