#pragma once

#include <QStringList>

class CameraWebView;
class QWidget;

// Loads the camera web-view module (once per process, on first use) and
// makes web views from it, so that neither the kit nor the application's
// start-up loads the web engine.
namespace CameraWebViewLoader {

// A new web view, a child of `parent`; null when the module cannot be
// loaded (the reason is written to the debug output once).
CameraWebView* create(QWidget* parent);

// Where the module is looked for: beside the executable, then where the
// build put it.
QStringList moduleCandidates();

} // namespace CameraWebViewLoader
