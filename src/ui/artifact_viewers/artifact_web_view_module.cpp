// The artifact web-view module: the only code of the artifact viewers that
// links the web engine. Loaded by ArtifactWebViewLoader when the first deck
// or magazine is shown.

#include "platform/web_engine/web_engine_view.h"
#include "ui/artifact_viewers/artifact_web_view.h"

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
        if (web_view_module::isWebLink(url) && _openExternal)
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
        if (web_view_module::sameOrigin(url, origin))
            return true;
        if (type == NavigationTypeLinkClicked && web_view_module::isWebLink(url) && openExternal)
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

class WebEngineArtifactView : public web_view_module::EngineView, public ArtifactWebView {
public:
    explicit WebEngineArtifactView(QWidget* parent)
        : EngineView(parent)
    {
        web_view_module::prepareProcess();
        // No storage name: off the record, nothing kept on disk, shared
        // with no other page of the application.
        auto* profile = new QWebEngineProfile(this);
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        _page = setUpView<ArtifactPage>(profile, [this, profile](QWebEngineView* engineView) {
            auto* page = new ArtifactPage(profile, engineView);
            QWebEngineSettings* settings = page->settings();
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
            connect(page, &QWebEnginePage::featurePermissionRequested, this,
                [page](const QUrl& origin, QWebEnginePage::Feature feature) {
                    page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                });
            return page;
        });
        watchLoads([this](const web_view_module::PageLoad& load) {
            report({ load.loaded, load.httpStatus });
        });
    }

    ~WebEngineArtifactView() override
    {
        _settled = {};
        releaseView();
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
        evaluateOnPage(script, std::move(done));
    }

private:
    void report(const ArtifactPageOutcome& outcome)
    {
        if (_settled)
            _settled(outcome);
    }

    ArtifactPage* _page = nullptr;
    Settled _settled;
};

} // namespace

extern "C" Q_DECL_EXPORT ArtifactWebView* vesk_create_artifact_web_view(QWidget* parent)
{
    return new WebEngineArtifactView(parent);
}
