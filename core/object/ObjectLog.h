#pragma once
// Lines that the object layer writes to the process log (a refused link and
// the like). The log lives higher up: the layer that owns it installs the
// writer at start-up; until then the lines go nowhere.

namespace mireo {

using ObjectLogWriter = void (*)(const char* text);

// Installs the writer (null: lines go nowhere) and answers the previous one.
ObjectLogWriter SetObjectLogWriter(ObjectLogWriter writer);
// One text through the installed writer.
void WriteObjectLog(const char* text);

}  // namespace mireo
