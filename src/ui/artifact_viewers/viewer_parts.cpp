#include "ui/artifact_viewers/viewer_parts.h"

#include "base/async.h"
#include "data/artifacts/artifact_io.h"
#include "data/artifacts/document_format_detector.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/toast.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal loadingIndicatorSize = 24;
constexpr qreal loadingIndicatorStroke = 2;

} // namespace

// The determinate twin of the kit's spinner: a faint full circle and an
// accent arc from twelve o'clock, clockwise, as long as the fraction.
class ViewerProgressRing : public KitWidget {
public:
    explicit ViewerProgressRing(QWidget* parent)
        : KitWidget(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setFraction(qreal fraction)
    {
        _fraction = std::clamp(fraction, 0.0, 1.0);
        update();
    }
    QSize sizeHint() const override { return QSize(px(loadingIndicatorSize), px(loadingIndicatorSize)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal stroke = pxf(loadingIndicatorStroke);
        const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        const QColor accent(AppTheme::accent);
        p.setPen(QPen(AppTheme::withAlpha(accent, 0.2), stroke));
        p.drawEllipse(box);
        if (_fraction <= 0)
            return;
        p.setPen(QPen(accent, stroke, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(box, 90 * 16, -int(std::lround(_fraction * 360 * 16)));
    }

private:
    qreal _fraction = 0;
};

ViewerLoading::ViewerLoading(const QString& text, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    _spinner = new CircularLoader(this, CircularLoaderStyle { .size = loadingIndicatorSize });
    column->addWidget(_spinner, 0, Qt::AlignHCenter);
    _ring = new ViewerProgressRing(this);
    _ring->hide();
    column->addWidget(_ring, 0, Qt::AlignHCenter);
    Zoom::addSpacing(this, column, 12);
    _text = new KitLabel(text, KitText::small, ink(&AppTheme::txtSecondary), this);
    _text->setAlignment(Qt::AlignHCenter);
    column->addWidget(_text);
    _percent = new KitLabel(QString(), KitText::captionLight, ink(&AppTheme::txtTertiary), this);
    _percent->setAlignment(Qt::AlignHCenter);
    _percent->hide();
    column->addWidget(_percent);
    column->addStretch(1);
}

QString ViewerLoading::text() const
{
    return _text->text();
}

void ViewerLoading::setProgress(std::optional<qreal> fraction)
{
    if (fraction)
        fraction = std::clamp(*fraction, 0.0, 1.0);
    _progress = fraction;
    _spinner->setVisible(!fraction);
    _ring->setVisible(bool(fraction));
    _percent->setVisible(bool(fraction));
    if (fraction) {
        _ring->setFraction(*fraction);
        _percent->setText(QString::number(int(std::floor(*fraction * 100))) + QLatin1Char('%'));
    } else {
        _percent->setText(QString());
    }
}

QString ViewerLoading::percentText() const
{
    return _percent->text();
}

void ViewerLoading::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), AppTheme::documentCanvas(this));
}

namespace artifact_viewers {

QCoro::Task<std::optional<QString>> refreshArtifactUrl(ArtifactPanelController* controller,
    std::optional<QString> backendArtifactId, std::optional<QString> refreshUrl)
{
    if (refreshUrl && !refreshUrl->isEmpty())
        co_return co_await ViewerEnvironment::current().io().refreshVendorLink(*refreshUrl);
    if (!backendArtifactId || backendArtifactId->isEmpty() || !controller)
        co_return std::nullopt;
    QPointer<ArtifactPanelController> guard(controller);
    std::optional<QString> fresh = co_await controller->refreshSignedUrl(*backendArtifactId);
    if (!guard || !fresh || fresh->isEmpty())
        co_return std::nullopt;
    co_return fresh;
}

bool isExpiredLink(std::exception_ptr error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return ArtifactIO::isExpiredUrlError(e);
    } catch (...) {
        return false;
    }
}

bool RenewableLink::canRenew() const
{
    return (refreshUrl && !refreshUrl->isEmpty()) || (backendArtifactId && !backendArtifactId->isEmpty());
}

QCoro::Task<std::optional<QByteArray>> fetchRenewingOnce(QPointer<QObject> owner, RenewableLink link)
{
    bool renewed = false;
    while (owner) {
        std::exception_ptr failure;
        try {
            QByteArray bytes
                = co_await ViewerEnvironment::current().io().fetchUrl(link.current(), link.skipAuth, true);
            if (!owner)
                co_return std::nullopt;
            co_return bytes;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!owner)
            co_return std::nullopt;
        if (renewed || !link.canRenew() || !isExpiredLink(failure))
            std::rethrow_exception(failure);
        renewed = true;
        const std::optional<QString> fresh
            = co_await refreshArtifactUrl(link.controller, link.backendArtifactId, link.refreshUrl);
        if (!owner)
            co_return std::nullopt;
        if (!fresh)
            std::rethrow_exception(failure);
        link.adopt(*fresh);
    }
    co_return std::nullopt;
}

void showExpiredToast(
    QWidget* context, const QString& title, const QString& message, std::function<void()> retry)
{
    ToastOptions options;
    options.variant = ToastVariant::error;
    options.message = message;
    options.actions << ToastAction { QStringLiteral("Retry"), std::move(retry) };
    showToast(context, title, options);
}

QCoro::Task<> downloadToFile(QPointer<QWidget> context, ViewerDownload job)
{
    std::exception_ptr failure;
    try {
        const std::optional<QByteArray> bytes = co_await fetchRenewingOnce(context.data(), job.link);
        if (!bytes || !context)
            co_return;
        QString extension = document_format::extension(job.format);
        QString fileName = job.fileName;
        if (job.format == DocumentFormat::image || job.format == DocumentFormat::video
            || job.format == DocumentFormat::audio) {
            const QString address = job.link.current ? job.link.current() : QString();
            extension = DocumentFormatDetector::mediaExtension(job.format, { job.fileName, address }, *bytes);
            fileName = ArtifactIO::documentFilenameWithExtension(job.fileName, extension);
        }
        const std::optional<QString> path
            = co_await ViewerEnvironment::current().saveRawBytesAs(*bytes, extension, fileName, context);
        if (context && path)
            showSuccess(context, job.savedText);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!context)
        co_return;
    if (!job.expiredTitle.isEmpty() && isExpiredLink(failure)) {
        showExpiredToast(context, job.expiredTitle, job.expiredMessage, job.retry);
        co_return;
    }
    showError(context, job.failedTitle,
        job.failedMessage.isEmpty() ? viewerErrorMessage(failure) : job.failedMessage);
}

void startDownload(QWidget* context, ViewerDownload job, std::function<void(bool busy)> setBusy)
{
    setBusy(true);
    runDetached([](QPointer<QWidget> context, ViewerDownload job,
                    std::function<void(bool busy)> setBusy) -> QCoro::Task<> {
        co_await downloadToFile(context, std::move(job));
        if (context)
            setBusy(false);
    }(context, std::move(job), std::move(setBusy)));
}

} // namespace artifact_viewers
