// The web sign-in module: the only code that links the web engine. Loaded by
// WebAuthWindow on the first web sign-in.

#include "auth/web_auth_view.h"
#include "platform/web_engine/web_engine_view.h"

#include <QCloseEvent>
#include <QDir>
#include <QSet>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QWidget>

namespace {

// Runs when the module is loaded, before the web engine starts.
void useSoftwareSceneGraph()
{
    web_view_module::useSoftwareSceneGraph();
}
Q_CONSTRUCTOR_FUNCTION(useSoftwareSceneGraph)

// Schemes a page of the flow may navigate to, besides the callback.
bool isBrowsable(const QUrl& url)
{
    static const QSet<QString> schemes = { QStringLiteral("http"), QStringLiteral("https"),
        QStringLiteral("about"), QStringLiteral("data"), QStringLiteral("blob") };
    return schemes.contains(url.scheme().toLower());
}

// Must run before the web engine starts: its sandbox cannot start as root,
// and a scheme is registered only before the first profile exists.
void prepareProcess(const QString& callbackScheme)
{
    web_view_module::prepareProcess();
    const QByteArray name = callbackScheme.toLower().toLatin1();
    if (name.isEmpty() || !QWebEngineUrlScheme::schemeByName(name).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
}

class CallbackPage : public QWebEnginePage {
    Q_OBJECT
public:
    CallbackPage(QWebEngineProfile* profile, QString scheme, QObject* parent)
        : QWebEnginePage(profile, parent)
        , _scheme(std::move(scheme))
    { }

Q_SIGNALS:
    void callbackReached(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (url.scheme().compare(_scheme, Qt::CaseInsensitive) == 0) {
            Q_EMIT callbackReached(url);
            return false;
        }
        return isBrowsable(url);
    }

    // Pop-ups of the provider's pages open in the same window.
    QWebEnginePage* createWindow(WebWindowType) override { return this; }

private:
    QString _scheme;
};

// Catches a callback that reaches the network layer without a navigation
// request (a redirect inside a sub-resource, for instance).
class CallbackSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        job->fail(QWebEngineUrlRequestJob::RequestAborted);
        Q_EMIT callbackReached(url);
    }

Q_SIGNALS:
    void callbackReached(const QUrl& url);
};

class WebEngineAuthView : public web_view_module::EngineView, public WebAuthView {
    Q_OBJECT
public:
    WebEngineAuthView()
        : EngineView(nullptr, Qt::Window)
    {
        setWindowModality(Qt::ApplicationModal);
        resize(520, 720);
    }

    ~WebEngineAuthView() override { releaseView(); }

    void open(const WebAuthRequest& request, Done done) override
    {
        _done = std::move(done);
        setWindowTitle(request.windowTitle);
        prepareProcess(request.callbackScheme);

        auto* profile = new QWebEngineProfile(QStringLiteral("vesk-auth"), this);
        profile->setPersistentStoragePath(request.dataFolder);
        profile->setCachePath(QDir(request.dataFolder).filePath(QStringLiteral("cache")));
        auto* handler = new CallbackSchemeHandler(profile);
        profile->installUrlSchemeHandler(request.callbackScheme.toLower().toLatin1(), handler);
        connect(handler, &CallbackSchemeHandler::callbackReached, this,
            [this](const QUrl& url) { finish(Ending::callback, url); });

        const QString scheme = request.callbackScheme;
        setUpView<CallbackPage>(profile, [this, profile, scheme](QWebEngineView* engineView) {
            auto* page = new CallbackPage(profile, scheme, engineView);
            connect(page, &CallbackPage::callbackReached, this,
                [this](const QUrl& url) { finish(Ending::callback, url); });
            return page;
        });

        QTimer::singleShot(request.timeout, this, [this] { finish(Ending::timedOut); });
        show();
        activateWindow();
        view()->load(request.address);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        finish(Ending::cancelled);
        QWidget::closeEvent(event);
    }

private:
    void finish(Ending ending, const QUrl& callback = QUrl())
    {
        if (!_done)
            return;
        const Done done = std::exchange(_done, Done());
        hide();
        done(ending, callback);
    }

    Done _done;
};

} // namespace

extern "C" Q_DECL_EXPORT WebAuthView* vesk_create_web_auth_view()
{
    return new WebEngineAuthView();
}

#include "web_auth_view_module.moc"
