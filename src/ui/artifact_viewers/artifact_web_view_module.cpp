// The artifact web-view module: the only code of the artifact viewers that
// links the web engine. Loaded by ArtifactWebViewLoader when the first deck
// or magazine is shown.

#include "ui/artifact_viewers/artifact_web_view.h"
#include "ui/web_view_module.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

namespace {

// Runs when the module is loaded, before the web engine starts.
void useSoftwareSceneGraph()
{
    web_view_module::useSoftwareSceneGraph();
}
Q_CONSTRUCTOR_FUNCTION(useSoftwareSceneGraph)

bool isWebLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}

// A window the page asked for: never shown; its first address is handed to
// the browser (when it is a web link) and the page goes.
class ExternalLinkPage : public QWebEnginePage {
public:
    ExternalLinkPage(
        QWebEngineProfile* profile, std::function<void(const QUrl&)> openExternal, QObject* parent)
        : QWebEnginePage(profile, parent)
        , _openExternal(std::move(openExternal))
    { }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (isWebLink(url) && _openExternal)
            _openExternal(url);
        deleteLater();
        return false;
    }

private:
    std::function<void(const QUrl&)> _openExternal;
};

class ArtifactPage : public QWebEnginePage {
public:
    ArtifactPage(QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent)
        , _profile(profile)
    { }

    QUrl origin;
    std::function<void(const QUrl&)> openExternal;

protected:
    // Only the page's own origin loads here; a followed link elsewhere
    // opens outside (web links only), anything else is dropped.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (url.scheme() == QLatin1String("about") || url.scheme() == QLatin1String("data")
            || url.scheme() == QLatin1String("blob")) {
            return !isMainFrame;
        }
        if (sameOrigin(url, origin))
            return true;
        if (type == NavigationTypeLinkClicked && isWebLink(url) && openExternal)
            openExternal(url);
        return false;
    }

    QWebEnginePage* createWindow(WebWindowType) override
    {
        return new ExternalLinkPage(_profile, openExternal, this);
    }

private:
    QWebEngineProfile* _profile;
};

class WebEngineArtifactView : public QWidget, public ArtifactWebView {
public:
    explicit WebEngineArtifactView(QWidget* parent)
        : QWidget(parent)
    {
        web_view_module::prepareProcess();
        // No storage name: off the record, nothing kept on disk, shared
        // with no other page of the application.
        _profile = new QWebEngineProfile(this);
        _profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        _profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        connect(_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
        _view = new QWebEngineView(this);
        _page = new ArtifactPage(_profile, _view);
        QWebEngineSettings* settings = _page->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
        settings->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
        // Every permission the page asks for (camera, microphone,
        // location, notifications...) is refused.
        connect(_page, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                _page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
        _view->setPage(_page);
        connect(_page, &QWebEnginePage::loadingChanged, this, &WebEngineArtifactView::onLoadingChanged);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_view);
    }

    ~WebEngineArtifactView() override
    {
        _settled = {};
        // The page must go before its profile.
        delete _view;
        delete _profile;
    }

    QWidget* widget() override { return this; }

    void open(const ArtifactPageSource& source, Settled settled, OpenExternal openExternal) override
    {
        _settled = std::move(settled);
        _page->origin = source.address;
        _page->openExternal = std::move(openExternal);
        _page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !source.autoplay);
        QWebEngineScriptCollection& scripts = _page->scripts();
        scripts.clear();
        int n = 0;
        for (const QString& sheet : source.styleSheets) {
            QWebEngineScript script;
            script.setName(QStringLiteral("vesk-style-%1").arg(n++));
            script.setInjectionPoint(QWebEngineScript::DocumentCreation);
            script.setWorldId(QWebEngineScript::ApplicationWorld);
            script.setRunsOnSubFrames(false);
            script.setSourceCode(
                QStringLiteral("(function(){var add=function(){var s=document.createElement('style');"
                               "s.textContent=")
                + web_view_module::jsString(sheet)
                + QStringLiteral(";(document.head||document.documentElement).appendChild(s);};"
                                 "if(document.documentElement)add();"
                                 "else document.addEventListener('DOMContentLoaded',add);})();"));
            scripts.insert(script);
        }
        _page->load(source.address);
    }

    void evaluate(const QString& script, std::function<void(const QVariant&)> done) override
    {
        QPointer<WebEngineArtifactView> self(this);
        _page->runJavaScript(script, [self, done = std::move(done)](const QVariant& result) {
            if (self && done)
                done(result);
        });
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
                report({ false, statusOf(info) });
            else
                report({ true, 0 });
            return;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            break;
        }
        if (info.errorDomain() != QWebEngineLoadingInfo::NoErrorDomain
            && info.errorDomain() != QWebEngineLoadingInfo::InternalErrorDomain) {
            report({ false, statusOf(info) });
            return;
        }
        // Without a display the engine can report a failure for a page that
        // did load; the page itself tells.
        const int load = ++_probe;
        evaluate(QStringLiteral("document.readyState"), [this, load](const QVariant& state) {
            if (load != _probe)
                return;
            const QString s = state.toString();
            report({ s == QLatin1String("complete") || s == QLatin1String("interactive"), 0 });
        });
    }

    static int statusOf(const QWebEngineLoadingInfo& info)
    {
        return info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain ? info.errorCode() : 0;
    }

    void report(const ArtifactPageOutcome& outcome)
    {
        if (_settled)
            _settled(outcome);
    }

    QWebEngineProfile* _profile = nullptr;
    QWebEngineView* _view = nullptr;
    ArtifactPage* _page = nullptr;
    Settled _settled;
    int _probe = 0;
};

} // namespace

extern "C" Q_DECL_EXPORT ArtifactWebView* vesk_create_artifact_web_view(QWidget* parent)
{
    return new WebEngineArtifactView(parent);
}
