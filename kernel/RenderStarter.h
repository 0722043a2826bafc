#pragma once
// How the kernel starts a production render. The batch renderer lives in a
// layer above the kernel, so it installs its start function here; until it
// does, renders run on the kernel's active engine alone.

namespace mireo {

class Film;
class Kernel;
struct RenderBatch;

// Renders the kernel's current scene into the film and returns when the
// render has ended; restart is false to continue the film's render.
using RenderStarter = bool (*)(RenderBatch& batch, Kernel& kernel, Film& film, bool restart);

// Null puts the built-in starter back.
void SetRenderStarter(RenderStarter starter);
RenderStarter GetRenderStarter();

// The built-in starter: makes sure the current scene and its camera exist,
// refuses a camera without resolution ("Error: Zero camera resolution
// defined - can not start rendering.") and runs the active engine's Render.
bool RenderOnActiveEngine(RenderBatch& batch, Kernel& kernel, Film& film, bool restart);

}  // namespace mireo
