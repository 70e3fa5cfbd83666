#pragma once

// The web views come from loadable modules, opened after the application
// object exists. The web engine then finds no OpenGL context shared with
// the application's (choosing the sharing before the application object
// would create a context at start: tens of MiB, the GL driver's threads and
// tens of milliseconds on every start, with or without a web view). Each
// loader calls this before opening its module: it makes the shared context
// then, once per process, so the web engine starts without warnings. The
// modules draw their views with the software scene graph, so that the first
// web view never turns the window it is placed in into an OpenGL window
// (which re-creates the native window).
namespace web_view_surface {

void prepareBeforeModuleLoad();

} // namespace web_view_surface
