// The camera web-view module: the only code of the camera tile that links
// the web engine. Loaded by CameraWebViewLoader when the first tile is shown.

#include "platform/web_engine/web_engine_view.h"
#include "ui/camera/camera_web_view.h"

#include <QSet>
#include <QWebEngineFullScreenRequest>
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

class WebEngineCameraView : public web_view_module::EngineView, public CameraWebView {
    Q_OBJECT
public:
    explicit WebEngineCameraView(QWidget* parent)
        : EngineView(parent)
    {
        web_view_module::prepareProcess();
        // No name: an off-the-record profile, nothing kept on disk.
        auto* profile = new QWebEngineProfile(this);
        _page = setUpView<CameraPage>(profile, [profile](QWebEngineView* engineView) {
            auto* page = new CameraPage(profile, engineView);
            QWebEngineSettings* settings = page->settings();
            settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
            settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, true);
            settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
            settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
            // The tile's placeholder shows through until the page paints.
            page->setBackgroundColor(Qt::transparent);
            return page;
        });
        connect(_page, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.accept(); });
        watchLoads([this](const web_view_module::PageLoad& load) {
            if (load.loaded)
                pageLoaded();
            else
                report(false, load.reason);
        });
        connect(_page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
            if (_source.watchImage && title == imageFailedTitle)
                report(false, QStringLiteral("the stream image failed to load"));
        });
    }

    ~WebEngineCameraView() override
    {
        _settled = {};
        releaseView();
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
        evaluateOnPage(script, std::move(done));
    }

private:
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

    CameraPage* _page = nullptr;
    CameraPageSource _source;
    Settled _settled;
};

} // namespace

extern "C" Q_DECL_EXPORT CameraWebView* vesk_create_camera_web_view(QWidget* parent)
{
    return new WebEngineCameraView(parent);
}

#include "camera_web_view_module.moc"
