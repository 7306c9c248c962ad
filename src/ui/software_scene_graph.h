#pragma once

namespace noeda::ui {

// Puts Qt Quick on its software renderer. Call before the first window: it
// needs neither a GPU nor a display, and a hidden window costs well under
// half the memory of the OpenGL path.
void useSoftwareSceneGraph();

}  // namespace noeda::ui
