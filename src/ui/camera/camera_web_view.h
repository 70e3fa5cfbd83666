#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

// The boundary between LiveCameraTile and the camera web-view module
// (libvesk_kit_camera_webview), which alone links the web engine and is
// loaded the first time a tile is shown. Only Qt types and virtual calls
// cross it, no exception and no global state of either side.

// What one web view shows: `html` (with `baseUrl` as its base address) when
// it is not empty, else the page at `address`. `styleSheet`, when not empty,
// is added to the page each time it finished loading. With `watchImage` the
// view also reports the document's first image failing to load as a failed
// load.
struct CameraPageSource {
    QUrl address;
    QString html;
    QUrl baseUrl;
    QString styleSheet;
    bool watchImage = false;
};

// One web view. `settled` is called on the UI thread each time a load of
// the page ends: with `loaded` true when the page is there, false with a
// short reason when the load failed, the server answered with an HTTP error
// or the watched image failed. It is never called after the view is
// destroyed.
class CameraWebView {
public:
    using Settled = std::function<void(bool loaded, const QString& reason)>;

    virtual ~CameraWebView() = default;
    // The view's widget; deleting it deletes the view.
    virtual QWidget* widget() = 0;
    virtual void open(const CameraPageSource& source, Settled settled) = 0;
    // Runs `script` in the page; `done` gets its result (never after the
    // view is destroyed).
    virtual void evaluate(const QString& script, std::function<void(const QVariant&)> done) = 0;
};

// The module's one exported function: a new view, a child of `parent`.
using CreateCameraWebViewFunction = CameraWebView* (*)(QWidget* parent);
inline constexpr const char* createCameraWebViewSymbol = "vesk_create_camera_web_view";
