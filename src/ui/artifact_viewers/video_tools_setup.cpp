#include "ui/artifact_viewers/video_tools_setup.h"

#include "base/async.h"
#include "data/artifacts/ffmpeg_service.h"
#include "data/artifacts/video_tools_manager.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_roles.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kDidNotFinish = QStringLiteral("That didn't finish. Please try again.");

// The media accent bar: filled to the progress, or a moving stretch while
// there is none.
class SetupProgressBar : public QWidget {
public:
    explicit SetupProgressBar(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(ZoomScope::px(this, 4));
        _timer.setInterval(30);
        connect(&_timer, &QTimer::timeout, this, [this] {
            _phase = std::fmod(_phase + 0.02, 1.0);
            update();
        });
    }
    void setProgress(std::optional<double> progress)
    {
        _progress = progress;
        if (progress || isHidden())
            _timer.stop();
        else if (!_timer.isActive())
            _timer.start();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor accent = AppTheme::role(this, ThemeRoles::mediaAccent);
        p.fillRect(rect(), AppTheme::withAlpha(accent, 0.2));
        if (_progress)
            p.fillRect(QRectF(0, 0, width() * std::clamp(*_progress, 0.0, 1.0), height()), accent);
        else
            p.fillRect(QRectF(width() * _phase - width() * 0.3, 0, width() * 0.3, height()), accent);
    }

private:
    std::optional<double> _progress;
    double _phase = 0.0;
    QTimer _timer;
};

} // namespace

VideoToolsSetupModel::VideoToolsSetupModel(VideoToolsManager& manager, QObject* parent)
    : QObject(parent)
    , _manager(manager)
{ }

QString VideoToolsSetupModel::formatSize(qint64 bytes)
{
    const qint64 megabytes = std::llround(double(bytes) / 1048576.0);
    // "about 0 MB" would read as nothing to download.
    if (megabytes < 1)
        return QStringLiteral("under 1 MB");
    return QStringLiteral("about ") + QString::number(megabytes) + QStringLiteral(" MB");
}

QString VideoToolsSetupModel::bodyText() const
{
    if (_phase == Phase::failed)
        return _error.value_or(kDidNotFinish);
    if (!_sizeLabel)
        return QStringLiteral(
            "I need to download video tools to edit on this computer. It's a one-time download.");
    return QStringLiteral("I need to download video tools to edit on this computer. It's ") + *_sizeLabel
        + QStringLiteral(", one time.");
}

void VideoToolsSetupModel::loadSize()
{
    runDetached([](QPointer<VideoToolsSetupModel> self, VideoToolsManager* manager) -> QCoro::Task<> {
        const std::optional<qint64> size = co_await manager->downloadSizeBytes();
        if (!self || !size || self->_closed)
            co_return;
        self->_sizeLabel = formatSize(*size);
        Q_EMIT self->changed();
    }(this, &_manager));
}

void VideoToolsSetupModel::finish(bool installed)
{
    if (_closed)
        return;
    _closed = true;
    Q_EMIT finished(installed);
}

void VideoToolsSetupModel::start()
{
    if (_closed || _phase == Phase::downloading)
        return;
    _phase = Phase::downloading;
    _error.reset();
    _progress.reset();
    _token = std::make_shared<VideoToolsCancelToken>();
    Q_EMIT changed();
    runDetached(install());
}

QCoro::Task<> VideoToolsSetupModel::install()
{
    QPointer<VideoToolsSetupModel> self(this);
    const int attempt = ++_attempt;
    const std::shared_ptr<VideoToolsCancelToken> token = _token;
    std::function<void(double)> onProgress = [self, attempt](double fraction) {
        if (!self || self->_attempt != attempt || self->_closed)
            return;
        self->_progress = fraction;
        Q_EMIT self->changed();
    };
    std::function<void(qint64)> onTotal = [self, attempt](qint64 bytes) {
        if (!self || self->_attempt != attempt || self->_closed)
            return;
        self->_sizeLabel = formatSize(bytes);
        Q_EMIT self->changed();
    };
    std::optional<QString> failure;
    bool cancelled = false;
    VideoToolsManager& manager = _manager;
    try {
        co_await manager.ensureTools(token, onProgress, onTotal);
    } catch (const VideoToolsCancelledException&) {
        cancelled = true;
    } catch (const VideoToolsException& error) {
        failure = error.message();
    } catch (...) {
        failure = kDidNotFinish;
    }
    if (!failure && !cancelled)
        FfmpegService::instance().resetCache();
    if (!self || self->_closed || self->_attempt != attempt)
        co_return;
    if (cancelled) {
        self->finish(false);
    } else if (failure) {
        self->_phase = Phase::failed;
        self->_error = failure;
        Q_EMIT self->changed();
    } else {
        self->finish(true);
    }
}

void VideoToolsSetupModel::cancel()
{
    if (_closed)
        return;
    if (_token)
        _token->cancel();
    finish(false);
}

void VideoToolsSetupModel::dismiss()
{
    finish(false);
}

VideoToolsSetupCard::VideoToolsSetupCard(VideoToolsSetupModel* model, QWidget* parent)
    : QWidget(parent)
    , _model(model)
{
    setMaximumWidth(ZoomScope::px(this, 360));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 24, 24, 24, 20);
    Zoom::setSpacing(this, column, 12);
    column->addWidget(new KitLabel(
        QStringLiteral("Setting up video editing"), KitText::subtitle, ink(&AppTheme::txtPrimary), this));
    _body = new KitLabel(QString(), KitText::body, ink(&AppTheme::txtSecondary), this);
    column->addWidget(_body);
    _bar = new SetupProgressBar(this);
    column->addWidget(_bar);
    auto* buttons = new QHBoxLayout;
    Zoom::setSpacing(this, buttons, 8);
    buttons->addStretch(1);
    _secondary = new TextActionButton(QString(), this);
    _primary = new PrimaryButton(QString(), this);
    buttons->addWidget(_secondary);
    buttons->addWidget(_primary);
    column->addLayout(buttons);
    connect(_secondary, &TextActionButton::activated, this, [this] {
        if (!_model)
            return;
        if (_model->phase() == VideoToolsSetupModel::Phase::downloading)
            _model->cancel();
        else
            _model->dismiss();
    });
    connect(_primary, &PrimaryButton::activated, this, [this] {
        if (_model)
            _model->start();
    });
    if (_model)
        connect(_model, &VideoToolsSetupModel::changed, this, &VideoToolsSetupCard::sync);
    sync();
}

void VideoToolsSetupCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const qreal radius = ZoomScope::px(this, 12);
    path.addRoundedRect(QRectF(rect()), radius, radius);
    p.fillPath(path, AppTheme::bgCard(this));
}

void VideoToolsSetupCard::sync()
{
    if (!_model)
        return;
    using Phase = VideoToolsSetupModel::Phase;
    const Phase phase = _model->phase();
    _body->setText(_model->bodyText());
    // The dialog sizes the card from its hints: the wrapped body asks for
    // the height of its lines at the card's width.
    _body->setMinimumHeight(_body->heightForWidth(maximumWidth() - ZoomScope::px(this, 48)));
    _bar->setVisible(phase == Phase::downloading);
    static_cast<SetupProgressBar*>(_bar)->setProgress(_model->progress());
    _secondary->setText(phase == Phase::consent ? QStringLiteral("Not now") : QStringLiteral("Cancel"));
    _primary->setVisible(phase != Phase::downloading);
    _primary->setText(phase == Phase::failed ? QStringLiteral("Try again") : QStringLiteral("Download"));
}

QString VideoToolsSetupCard::bodyText() const
{
    return _body->text();
}

bool VideoToolsSetupCard::showsProgress() const
{
    return !_bar->isHidden();
}

namespace artifact_viewers {

QCoro::Task<bool> showVideoToolsSetupDialog(QPointer<QWidget> context)
{
    if (!context)
        co_return false;
    auto model = std::make_shared<VideoToolsSetupModel>(VideoToolsManager::instance());
    OverlayContent<bool> content = [model](const OverlayCloser<bool>& closer) -> QWidget* {
        auto* card = new VideoToolsSetupCard(model.get());
        QObject::connect(model.get(), &VideoToolsSetupModel::finished, card,
            [closer](bool installed) { closer.close(installed); });
        return card;
    };
    model->loadSize();
    const std::optional<bool> answer
        = co_await showElegantProgressDialog<bool>(context.data(), std::move(content));
    co_return answer.value_or(false);
}

} // namespace artifact_viewers
