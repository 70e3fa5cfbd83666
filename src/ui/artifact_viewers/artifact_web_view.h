#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

// The boundary between the deck and magazine viewers and the web-view
// module (libvesk_artifact_webview), which alone links the web engine and
// is loaded the first time such a page is shown. Only Qt types and virtual
// calls cross it.
//
// Pages shown here are produced by the assistant or the server, so the
// module runs them in an off-the-record profile of their own: no script
// bridge, no access to local files, local content cannot reach remote
// addresses, no new windows, downloads refused, and navigation to any
// origin but the page's own blocked. A link to another address opens in
// the desktop's browser when it is https or http; anything else is dropped.

struct ArtifactPageSource {
    QUrl address;
    // Added as style elements when the document is created (before the
    // page's own scripts run).
    QStringList styleSheets;
    // Media may start without a user gesture.
    bool autoplay = false;
};

// What a load of the main document came to: `loaded`, or a failure with
// the HTTP status when the server answered with one (0 otherwise).
struct ArtifactPageOutcome {
    bool loaded = false;
    int httpStatus = 0;
};

class ArtifactWebView {
public:
    using Settled = std::function<void(const ArtifactPageOutcome& outcome)>;
    // Asked to open a link in the desktop's browser (https and http only).
    using OpenExternal = std::function<void(const QUrl& url)>;

    virtual ~ArtifactWebView() = default;
    // The view's widget; deleting it deletes the view.
    virtual QWidget* widget() = 0;
    // Loads `source`; `settled` is called on the UI thread each time a load
    // of the main document ends, never after the view is destroyed.
    virtual void open(const ArtifactPageSource& source, Settled settled, OpenExternal openExternal) = 0;
    // Runs `script` in the page; `done` gets its result (never after the
    // view is destroyed).
    virtual void evaluate(const QString& script, std::function<void(const QVariant&)> done) = 0;
};

using CreateArtifactWebViewFunction = ArtifactWebView* (*)(QWidget* parent);
inline constexpr const char* createArtifactWebViewSymbol = "vesk_create_artifact_web_view";

// Loads the module once per process, on first use, and makes views from it.
namespace ArtifactWebViewLoader {
// A new view, a child of `parent`; null when the module cannot be loaded.
ArtifactWebView* create(QWidget* parent);
// Tests replace the module with their own views (null restores it).
void setFactoryForTesting(std::function<ArtifactWebView*(QWidget* parent)> factory);
} // namespace ArtifactWebViewLoader
