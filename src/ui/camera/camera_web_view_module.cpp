// The camera web-view module: the only code of the camera tile that links
// the web engine. Loaded by CameraWebViewLoader when the first tile is shown.

#include "ui/camera/camera_web_view.h"
#include "ui/web_view_module.h"

#include <QPointer>
#include <QSet>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

namespace {

using web_view_module::jsString;

// Runs when the module is loaded, before the web engine starts.
void useSoftwareSceneGraph()
{
    web_view_module::useSoftwareSceneGraph();
}
Q_CONSTRUCTOR_FUNCTION(useSoftwareSceneGraph)

const QString imageFailedTitle = QStringLiteral("vesk-camera-image-failed");

// A short reason for the log ("HTTP 404", "error -102"); the engine's own
// texts are written for its error pages.
QString reasonOf(const QWebEngineLoadingInfo& info)
{
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return QStringLiteral("HTTP ") + QString::number(info.errorCode());
    return QStringLiteral("error ") + QString::number(info.errorCode());
}

class CameraPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        static const QSet<QString> schemes = { QStringLiteral("http"), QStringLiteral("https"),
            QStringLiteral("about"), QStringLiteral("data"), QStringLiteral("blob") };
        return schemes.contains(url.scheme().toLower());
    }
};

class WebEngineCameraView : public QWidget, public CameraWebView {
    Q_OBJECT
public:
    explicit WebEngineCameraView(QWidget* parent)
        : QWidget(parent)
    {
        web_view_module::prepareProcess();
        // No name: an off-the-record profile, nothing kept on disk.
        _profile = new QWebEngineProfile(this);
        connect(_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
        _view = new QWebEngineView(this);
        _page = new CameraPage(_profile, _view);
        QWebEngineSettings* settings = _page->settings();
        settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, true);
        settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        // The tile's placeholder shows through until the page paints.
        _page->setBackgroundColor(Qt::transparent);
        _view->setPage(_page);
        connect(_page, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.accept(); });
        connect(_page, &QWebEnginePage::loadingChanged, this, &WebEngineCameraView::onLoadingChanged);
        connect(_page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
            if (_source.watchImage && title == imageFailedTitle)
                report(false, QStringLiteral("the stream image failed to load"));
        });
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_view);
    }

    ~WebEngineCameraView() override
    {
        _settled = {};
        // The page must go before its profile.
        delete _view;
        delete _profile;
    }

    QWidget* widget() override { return this; }

    void open(const CameraPageSource& source, Settled settled) override
    {
        _source = source;
        _settled = std::move(settled);
        if (!_source.html.isEmpty())
            _page->setHtml(_source.html, _source.baseUrl);
        else
            _page->load(_source.address);
    }

    void evaluate(const QString& script, std::function<void(const QVariant&)> done) override
    {
        QPointer<WebEngineCameraView> self(this);
        _page->runJavaScript(script, [self, done = std::move(done)](const QVariant& result) {
            if (self && done)
                done(result);
        });
    }

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info)
    {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            if (info.isErrorPage())
                report(false, reasonOf(info));
            else
                pageLoaded();
            return;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            break;
        case QWebEngineLoadingInfo::LoadStartedStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            return;
        }
        switch (info.errorDomain()) {
        case QWebEngineLoadingInfo::ConnectionErrorDomain:
        case QWebEngineLoadingInfo::CertificateErrorDomain:
        case QWebEngineLoadingInfo::HttpErrorDomain:
        case QWebEngineLoadingInfo::FtpErrorDomain:
        case QWebEngineLoadingInfo::DnsErrorDomain:
        case QWebEngineLoadingInfo::HttpStatusCodeDomain:
            report(false, reasonOf(info));
            return;
        case QWebEngineLoadingInfo::NoErrorDomain:
        case QWebEngineLoadingInfo::InternalErrorDomain:
            break;
        }
        // Without a display the engine can report a failure for a page that
        // did load; the page itself tells.
        const int load = ++_probe;
        evaluate(QStringLiteral("document.readyState"), [this, load](const QVariant& state) {
            if (load != _probe)
                return;
            const QString s = state.toString();
            if (s == QLatin1String("complete") || s == QLatin1String("interactive"))
                pageLoaded();
            else
                report(false, QStringLiteral("load failed"));
        });
    }

    void pageLoaded()
    {
        if (!_source.styleSheet.isEmpty()) {
            _page->runJavaScript(QStringLiteral("(function(){var s=document.createElement('style');"
                                                "s.setAttribute('data-vesk-camera','');s.textContent=")
                + jsString(_source.styleSheet)
                + QStringLiteral(";(document.head||document.documentElement).appendChild(s);})();"));
        }
        if (_source.watchImage) {
            _page->runJavaScript(QStringLiteral("(function(){var i=document.images[0];if(!i)return;"
                                                "var f=function(){document.title=")
                + jsString(imageFailedTitle)
                + QStringLiteral(";};if(i.complete&&i.naturalWidth===0)f();"
                                 "else i.addEventListener('error',f);})();"));
        }
        report(true, {});
    }

    void report(bool loaded, const QString& reason)
    {
        if (_settled)
            _settled(loaded, reason);
    }

    QWebEngineProfile* _profile = nullptr;
    QWebEngineView* _view = nullptr;
    CameraPage* _page = nullptr;
    CameraPageSource _source;
    Settled _settled;
    int _probe = 0;
};

} // namespace

extern "C" Q_DECL_EXPORT CameraWebView* vesk_create_camera_web_view(QWidget* parent)
{
    return new WebEngineCameraView(parent);
}

#include "camera_web_view_module.moc"
