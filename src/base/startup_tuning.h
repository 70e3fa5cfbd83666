#pragma once

// One switch for the start-up's two measures that change how the system's
// own facilities are used: side threads beginning on another CPU than their
// maker (SideThread), and the font engines' match of a face by its own file
// (FontFileMatch). Both are on unless the environment sets
// VESK_STARTUP_TUNING to 0, which gives the system's plain behaviour (to
// compare a start without them, or to rule them out of a fault). Read on
// each call, from any thread, before or after the application object.
namespace StartupTuning {

bool enabled();

} // namespace StartupTuning
