#pragma once

// What every web-view module does the same way. The only code of the
// application that links the web engine lives in those modules, so this
// header is theirs alone (header-only, Qt only): no library lists it.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>

#include <functional>
#include <utility>

#include <unistd.h>

namespace web_view_module {

// For the module's load, before the web engine starts: the views draw with
// the software scene graph (and the engine composes its pages without
// OpenGL), so that the first view does not turn the window it is placed in
// into an OpenGL window, which re-creates the native window.
inline void useSoftwareSceneGraph()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// The web engine's sandbox cannot start as root; must run before the engine starts.
inline void prepareProcess()
{
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// `text` as a JavaScript string literal.
inline QString jsString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Whether `url` is a valid http or https address.
inline bool isWebLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

// Same scheme and host (either case) and the same port as written: an
// address without a port does not match one that names the default port.
inline bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}

// How a page's load ended: `httpStatus` is the server's status when it
// answered with an error (0 otherwise); `reason` is a short text for the
// log ("HTTP 404", "error -102", "load failed"), empty when it loaded.
struct PageLoad {
    bool loaded = false;
    int httpStatus = 0;
    QString reason;
};

// A widget holding one engine view over one page of its own profile: the
// profile refuses every download, the view fills the widget, and the page
// goes before its profile (releaseView). A view that wants to know how its
// loads end calls watchLoads.
class EngineView : public QWidget {
public:
    explicit EngineView(QWidget* parent, Qt::WindowFlags flags = {})
        : QWidget(parent, flags)
    { }

    ~EngineView() override { releaseView(); }

protected:
    // Deletes the view, its page and the profile (the page must go before its
    // profile). A derived view calls it first in its own destructor, so that
    // what the page says on its way out finds the derived view whole.
    void releaseView()
    {
        _loadEnded = {};
        delete _view;
        _view = nullptr;
        _page = nullptr;
        delete _profile;
        _profile = nullptr;
    }

    // Takes `profile` (a child of this widget) and the page `makePage`
    // creates for it with the view as its parent, and shows that page.
    template<typename Page, typename MakePage> Page* setUpView(QWebEngineProfile* profile, MakePage makePage)
    {
        _profile = profile;
        QObject::connect(_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
        _view = new QWebEngineView(this);
        Page* page = makePage(_view);
        _page = page;
        _view->setPage(page);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_view);
        return page;
    }

    QWebEngineView* view() const { return _view; }

    // Runs `script` on the page; `done` gets its result unless this view
    // went meanwhile.
    void evaluateOnPage(const QString& script, std::function<void(const QVariant&)> done)
    {
        QPointer<EngineView> self(this);
        _page->runJavaScript(script, [self, done = std::move(done)](const QVariant& result) {
            if (self && done)
                done(result);
        });
    }

    // Calls `loadEnded` when a load of the page succeeds or fails.
    void watchLoads(std::function<void(const PageLoad&)> loadEnded)
    {
        _loadEnded = std::move(loadEnded);
        QObject::connect(_page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) { onLoadingChanged(info); });
    }

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info)
    {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            if (info.isErrorPage())
                loadEnded(failureOf(info));
            else
                loadEnded({ true, 0, {} });
            return;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            break;
        }
        if (info.errorDomain() != QWebEngineLoadingInfo::NoErrorDomain
            && info.errorDomain() != QWebEngineLoadingInfo::InternalErrorDomain) {
            loadEnded(failureOf(info));
            return;
        }
        // Without a display the engine can report a failure for a page that
        // did load; the page itself tells.
        const int load = ++_probe;
        evaluateOnPage(QStringLiteral("document.readyState"), [this, load](const QVariant& state) {
            if (load != _probe)
                return;
            const QString s = state.toString();
            if (s == QLatin1String("complete") || s == QLatin1String("interactive"))
                loadEnded({ true, 0, {} });
            else
                loadEnded({ false, 0, QStringLiteral("load failed") });
        });
    }

    static PageLoad failureOf(const QWebEngineLoadingInfo& info)
    {
        // The engine's own texts are written for its error pages.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
            return { false, info.errorCode(), QStringLiteral("HTTP ") + QString::number(info.errorCode()) };
        return { false, 0, QStringLiteral("error ") + QString::number(info.errorCode()) };
    }

    void loadEnded(const PageLoad& load)
    {
        if (_loadEnded)
            _loadEnded(load);
    }

    QWebEngineProfile* _profile = nullptr;
    QWebEngineView* _view = nullptr;
    QWebEnginePage* _page = nullptr;
    std::function<void(const PageLoad&)> _loadEnded;
    int _probe = 0;
};

} // namespace web_view_module
