// The editor web-view module: the only code of the studio that links the
// web engine. Loaded by EditorWebViewLoader when the first editor is shown.

#include "platform/web_engine/web_engine_view.h"
#include "studio/editor_web_view.h"

#include <QCoroSignal>
#include <QFile>
#include <QMimeDatabase>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <stdexcept>

namespace {

// Before the web engine starts: the software scene graph and the
// application's own secure scheme for its editor pages.
void prepareModule()
{
    web_view_module::useSoftwareSceneGraph();
    QWebEngineUrlScheme scheme(editorScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme
        | QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
}
Q_CONSTRUCTOR_FUNCTION(prepareModule)

// "vesk-editor:/<path>" from the resources under ":/editor/".
class EditorSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QString path = job->requestUrl().path();
        if (path.contains(QStringLiteral(".."))) {
            job->fail(QWebEngineUrlRequestJob::UrlInvalid);
            return;
        }
        auto* file = new QFile(QStringLiteral(":/editor/") + path.mid(path.startsWith(u'/') ? 1 : 0), job);
        if (!file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        job->reply(QMimeDatabase().mimeTypeForFile(file->fileName()).name().toUtf8(), file);
    }
};

// The page's side of the bridge: one call in, one answer out per request id.
class Bridge : public QObject {
    Q_OBJECT
public:
    std::function<bool()> mayAnswer; // the expected origin's main frame is on show
    QHash<QString, EditorScriptChannel::Handler> handlers;

    Q_INVOKABLE void call(int id, const QString& name, const QVariantList& args)
    {
        const auto handler = handlers.value(name);
        if (!handler || !mayAnswer || !mayAnswer()) {
            Q_EMIT answered(id, QVariant());
            return;
        }
        runDetached(id, handler, args);
    }

Q_SIGNALS:
    void answered(int id, const QVariant& value);

private:
    void runDetached(int id, EditorScriptChannel::Handler handler, QVariantList args)
    {
        QPointer<Bridge> self(this);
        auto task = [](QPointer<Bridge> self, int id, EditorScriptChannel::Handler handler,
                        QVariantList args) -> QCoro::Task<> {
            QVariant value;
            try {
                value = co_await handler(args);
            } catch (...) {
                value = QVariant();
            }
            if (self && self->mayAnswer && self->mayAnswer())
                Q_EMIT self->answered(id, value);
        }(self, id, std::move(handler), std::move(args));
        Q_UNUSED(task);
    }
};

class EditorPage : public QWebEnginePage {
public:
    EditorPage(QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent)
    { }

    QUrl origin;
    std::function<void(const QUrl&)> openExternal;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame
            && (url.scheme() == QLatin1String("about") || url.scheme() == QLatin1String("data")
                || url.scheme() == QLatin1String("blob")))
            return true;
        if (isMainFrame && web_view_module::sameOrigin(url, origin))
            return true;
        if (type == NavigationTypeLinkClicked && web_view_module::isWebLink(url) && openExternal)
            openExternal(url);
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

class Answer : public QObject {
    Q_OBJECT
public:
Q_SIGNALS:
    void done(const QVariant& value);
};

class Channel : public EditorScriptChannel {
public:
    Bridge* bridge = nullptr;
    QPointer<QWebEnginePage> page;

    void registerHandler(const QString& name, Handler handler) override
    {
        bridge->handlers.insert(name, std::move(handler));
    }
    QCoro::Task<QVariant> evaluate(QString script) override
    {
        QPointer<QWebEnginePage> target = page;
        if (!target)
            throw std::runtime_error("The editor page is gone.");
        auto answer = std::make_shared<Answer>();
        std::weak_ptr<Answer> weak = answer;
        target->runJavaScript(script, [weak](const QVariant& value) {
            if (auto live = weak.lock())
                Q_EMIT live->done(value);
        });
        const QVariant value = co_await qCoro(answer.get(), &Answer::done);
        co_return value;
    }
    void evaluateDetached(const QString& script) override
    {
        if (page)
            page->runJavaScript(script);
    }
    void reload() override
    {
        if (page)
            page->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    }
    void emitLoaded(bool ok) { Q_EMIT mainFrameLoaded(ok); }
    void emitGone() { Q_EMIT renderProcessGone(); }
};

QString shimScript()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    const QString library = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    return library + QStringLiteral(R"JS(
(function(){
  if (window.vesk) return;
  var pending = {}, next = 1, bridge = null, queue = [];
  new QWebChannel(qt.webChannelTransport, function(channel){
    bridge = channel.objects.veskBridge;
    bridge.answered.connect(function(id, value){ var p = pending[id]; if (p) { delete pending[id]; p(value); } });
    queue.forEach(function(send){ send(); });
    queue = [];
  });
  window.vesk = { callHandler: function(name, args){
    return new Promise(function(resolve){
      var id = next++;
      pending[id] = resolve;
      var send = function(){ bridge.call(id, String(name), Array.isArray(args) ? args : []); };
      if (bridge) send(); else queue.push(send);
    });
  } };
})();)JS");
}

class WebEngineEditorView : public web_view_module::EngineView, public EditorWebView {
public:
    explicit WebEngineEditorView(QWidget* parent)
        : EngineView(parent)
    {
        web_view_module::prepareProcess();
        auto* profile = new QWebEngineProfile(this);
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile->installUrlSchemeHandler(editorScheme, new EditorSchemeHandler(profile));
        _page = setUpView<EditorPage>(profile, [this, profile](QWebEngineView* engineView) {
            auto* page = new EditorPage(profile, engineView);
            QWebEngineSettings* settings = page->settings();
            settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
            settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
            settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
            settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
            settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
            connect(page, &QWebEnginePage::featurePermissionRequested, this,
                [page](const QUrl& origin, QWebEnginePage::Feature feature) {
                    page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                });
            return page;
        });
        _bridge = new Bridge;
        _bridge->setParent(this);
        QPointer<EditorPage> page = _page;
        _bridge->mayAnswer
            = [page] { return page && web_view_module::sameOrigin(page->url(), page->origin); };
        auto* webChannel = new QWebChannel(_page);
        webChannel->registerObject(QStringLiteral("veskBridge"), _bridge);
        _page->setWebChannel(webChannel, QWebEngineScript::MainWorld);
        _channel = new Channel;
        _channel->setParent(this);
        _channel->bridge = _bridge;
        _channel->page = _page;
        watchLoads([this](const web_view_module::PageLoad& load) { _channel->emitLoaded(load.loaded); });
        connect(_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status != QWebEnginePage::NormalTerminationStatus)
                    _channel->emitGone();
            });
    }

    ~WebEngineEditorView() override { releaseView(); }

    QWidget* widget() override { return this; }
    EditorScriptChannel* channel() override { return _channel; }

    void open(const EditorPageSource& source, OpenExternal openExternal) override
    {
        _page->origin = source.address;
        _page->openExternal = std::move(openExternal);
        _page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !source.autoplay);
        QWebEngineScriptCollection& scripts = _page->scripts();
        scripts.clear();
        auto add
            = [&scripts](const QString& name, const QString& code, QWebEngineScript::InjectionPoint point) {
                  QWebEngineScript script;
                  script.setName(name);
                  script.setInjectionPoint(point);
                  script.setWorldId(QWebEngineScript::MainWorld);
                  script.setRunsOnSubFrames(false);
                  script.setSourceCode(code);
                  scripts.insert(script);
              };
        add(QStringLiteral("vesk-bridge"), shimScript(), QWebEngineScript::DocumentCreation);
        int n = 0;
        for (const QString& code : source.documentStartScripts)
            add(QStringLiteral("vesk-start-%1").arg(n++), code, QWebEngineScript::DocumentCreation);
        for (const QString& code : source.documentEndScripts)
            add(QStringLiteral("vesk-end-%1").arg(n++), code, QWebEngineScript::DocumentReady);
        _page->load(source.address);
    }

private:
    EditorPage* _page = nullptr;
    Bridge* _bridge = nullptr;
    Channel* _channel = nullptr;
};

} // namespace

extern "C" Q_DECL_EXPORT EditorWebView* vesk_create_editor_web_view(QWidget* parent)
{
    return new WebEngineEditorView(parent);
}

#include "editor_web_view_module.moc"
