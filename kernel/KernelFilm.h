#pragma once
// The process-wide film that "Render" and "Resume" and the application's
// render task accumulate into, and that the film and image messages use.

namespace mireo {

class Film;

Film& KernelFilm();

}  // namespace mireo
