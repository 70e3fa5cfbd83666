#include "ui/artifact_viewers/viewer_parts.h"

#include "app_state/workspace/artifact_panel_controller.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

ViewerLoading::ViewerLoading(const QString& text, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(new CircularLoader(this, CircularLoaderStyle { .size = 24 }), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    _text = new KitLabel(text, KitText::small, ink(&AppTheme::txtSecondary), this);
    _text->setAlignment(Qt::AlignHCenter);
    column->addWidget(_text);
    column->addStretch(1);
}

QString ViewerLoading::text() const
{
    return _text->text();
}

void ViewerLoading::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), AppTheme::documentCanvas(this));
}

ViewerMessage::ViewerMessage(KitIcon icon, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    column->addWidget(new KitIconView(icon, 40, ink(&AppTheme::txtTertiary), this), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    _message = new KitLabel(QString(), KitText::body, ink(&AppTheme::txtSecondary), this);
    _message->setAlignment(Qt::AlignHCenter);
    column->addWidget(_message);
    _retry = new TextActionButton(QStringLiteral("Try again"), this, TextActionButtonStyles::accent);
    _retry->setIcon(KitIcon::refresh);
    connect(_retry, &TextActionButton::activated, this, &ViewerMessage::retry);
    column->addWidget(_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void ViewerMessage::setMessage(const QString& message)
{
    _message->setText(message);
}

QString ViewerMessage::message() const
{
    return _message->text();
}

void ViewerMessage::setRetryVisible(bool visible)
{
    _retry->setVisible(visible);
}

void ViewerMessage::paintEvent(QPaintEvent*)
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
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return ArtifactIO::isExpiredUrlError(e);
    } catch (...) {
        return false;
    }
}

} // namespace artifact_viewers
