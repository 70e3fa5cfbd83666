#include "features/video_studio/video_compose_page.h"

#include "studio/editor_web_view.h"
#include "studio/studio_scaffold.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/load_faces.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_roles.h"
#include "ui/style/zoom_scope.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>

static void initVideoComposerResources()
{
    Q_INIT_RESOURCE(video_studio);
}

VideoComposePage::VideoComposePage(VideoComposePageArgs args, VideoStudioServices services, QWidget* parent)
    : QWidget(parent)
    , _args(std::move(args))
    , _services(std::move(services))
{
    initVideoComposerResources();
    _services.dialogs = _services.dialogs.orKitOver(this);
    _model = new VideoComposeViewModel(_args, _services, {}, this);
    _model->setTheme(themeFor(this));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _frame
        = new StudioScaffold(_args.title, _model->session(), _services.dialogs, QStringLiteral("Save"), this);
    _frame->setLeave([this] { _services.popPage(this); });
    _frame->setCrashHandle(_model->crashHandle());
    column->addWidget(_frame);

    _viewHolder = new QWidget;
    auto* holder = new QVBoxLayout(_viewHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    // The composer loads only while its view shows: the spinner covers it.
    _faces = new LoadFaces(_viewHolder);
    _faces->setContentUnderLoading(true);
    connect(_faces, &LoadFaces::retryRequested, this, [this] { _model->retryLoad(); });

    // The build's chip: a turning ring in the media accent and its stage.
    _chip = new QWidget;
    auto* chip = new QHBoxLayout(_chip);
    Zoom::setMargins(_chip, chip, 0, 0, 8, 0);
    auto* ring = new CircularLoader(_chip, CircularLoaderStyle { 16, 2 });
    ring->setColour(AppTheme::role(this, ThemeRoles::mediaAccent));
    chip->addWidget(ring);
    _chipText = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), _chip);
    chip->addWidget(_chipText);
    _chip->hide();

    StudioScaffoldParts parts;
    parts.body = _faces;
    parts.actions = { _chip };
    _frame->setParts(std::move(parts));

    connect(_model, &VideoComposeViewModel::changed, this, &VideoComposePage::render);
    connect(_model, &VideoComposeViewModel::htmlWanted, this, &VideoComposePage::loadEditorHtml);
    connect(&ThemeController::instance(), &ThemeController::changed, this,
        [this] { _model->setTheme(themeFor(this)); });
    _model->start();
    loadEditorHtml();
    render();
}

VideoComposePage::~VideoComposePage()
{
    _model->close();
    // The frame goes before the session it watches.
    delete _frame;
    _frame = nullptr;
}

QUrl VideoComposePage::editorAddress()
{
    return QUrl(QString::fromLatin1(editorScheme) + QStringLiteral(":/video_editor.html"));
}

Json VideoComposePage::themeFor(const QWidget* context)
{
    const auto token
        = [](QColor colour) { return json::toStd(VideoComposeViewModel::colourToken(colour.rgba())); };
    Json tokens { { "ground", token(AppTheme::bg(context)) },
        { "surface", token(AppTheme::bgSecondary(context)) }, { "raised", token(AppTheme::bgCard(context)) },
        { "paper", token(AppTheme::documentCanvas(context)) },
        { "inkPrimary", token(AppTheme::txtPrimary(context)) },
        { "inkSecondary", token(AppTheme::txtSecondary(context)) },
        { "inkTertiary", token(AppTheme::txtTertiary(context)) },
        { "hairline", token(AppTheme::role(context, ThemeRoles::composerHairline)) },
        { "tint", token(AppTheme::subtleOverlay(context, 0.06)) },
        { "accent", token(AppTheme::role(context, ThemeRoles::mediaAccent)) },
        { "accentTint", token(AppTheme::role(context, ThemeRoles::composerAccentTint)) },
        { "accentOn", token(AppTheme::role(context, ThemeRoles::composerAccentOn)) } };
    return Json { { "mode", AppTheme::isDark(context) ? "dark" : "light" }, { "tokens", tokens } };
}

void VideoComposePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        _model->setTheme(themeFor(this));
}

void VideoComposePage::loadEditorHtml()
{
    QFile page(QStringLiteral(":/editor/video_editor.html"));
    const bool ok = page.open(QIODevice::ReadOnly) && page.size() > 0;
    _model->setHtmlLoaded(ok);
    if (ok && !_view)
        createView();
}

void VideoComposePage::createView()
{
    _view = EditorWebViewLoader::create(_viewHolder);
    if (!_view) {
        _model->setHtmlLoaded(false);
        return;
    }
    _viewHolder->layout()->addWidget(_view->widget());
    _model->setChannel(_view->channel());
    EditorPageSource source;
    source.address = editorAddress();
    source.autoplay = true;
    // Links the composer opens leave for the browser, http and https only
    // (the web view refuses every other scheme before this is asked).
    _view->open(source, [](const QUrl& url) {
        const QString scheme = url.scheme().toLower();
        if (scheme == u"https" || scheme == u"http")
            QDesktopServices::openUrl(url);
    });
}

void VideoComposePage::render()
{
    const VideoComposeState& state = _model->state();
    _faces->show(state.load, false);
    _chip->setVisible(state.rendering);
    QString phase = state.renderPhase.value_or(QStringLiteral("Building"));
    if (state.renderProgress)
        phase += QStringLiteral(" %1%").arg(qRound(*state.renderProgress * 100));
    _chipText->setText(phase);
}
