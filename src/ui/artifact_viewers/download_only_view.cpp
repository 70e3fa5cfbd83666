#include "ui/artifact_viewers/download_only_view.h"

#include "app_state/workspace/artifact_panel_controller.h"
#include "base/async.h"
#include "data/artifacts/url_artifacts.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/artifact_viewers/viewer_parts.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QVBoxLayout>

DownloadOnlyArtifactView::DownloadOnlyArtifactView(QString url, DocumentFormat format, KitIcon icon,
    QString message, QString title, std::optional<QString> backendArtifactId,
    ArtifactPanelController* controller, QWidget* parent)
    : QWidget(parent)
    , _currentUrl(std::move(url))
    , _format(format)
    , _title(std::move(title))
    , _backendArtifactId(std::move(backendArtifactId))
    , _controller(controller)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(new KitIconView(icon, 48, ink(&AppTheme::txtTertiary), this), 0, Qt::AlignHCenter);
    _titleLabel = new KitLabel(_title, KitText::title, ink(&AppTheme::txtPrimary), this);
    _titleLabel->setMaxLines(2);
    _titleLabel->setAlignment(Qt::AlignHCenter);
    column->addWidget(_titleLabel);
    _messageLabel = new KitLabel(message, KitText::small, ink(&AppTheme::txtSecondary), this);
    _messageLabel->setAlignment(Qt::AlignHCenter);
    column->addWidget(_messageLabel);
    _button = new PrimaryButton(QStringLiteral("Download"), this);
    _button->setIcon(KitIcon::download);
    connect(_button, &PrimaryButton::activated, this, &DownloadOnlyArtifactView::download);
    column->addWidget(_button, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

DownloadOnlyArtifactView* DownloadOnlyArtifactView::forArtifact(UrlDocumentArtifact* artifact,
    const QString& title, std::optional<QString> backendArtifactId, ArtifactPanelController* controller,
    QWidget* parent)
{
    if (!artifact)
        return nullptr;
    switch (artifact->format()) {
    case DocumentFormat::docx:
        return new DownloadOnlyArtifactView(artifact->url(), DocumentFormat::docx, KitIcon::fileText,
            QStringLiteral("Ready to download. Word documents open in Word or Pages."), title,
            std::move(backendArtifactId), controller, parent);
    case DocumentFormat::pptx:
        return new DownloadOnlyArtifactView(artifact->url(), DocumentFormat::pptx, KitIcon::fileText,
            QStringLiteral("Ready to download. Presentations open in PowerPoint or Keynote."), title,
            std::move(backendArtifactId), controller, parent);
    default:
        return nullptr;
    }
}

void DownloadOnlyArtifactView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), AppTheme::documentCanvas(this));
}

void DownloadOnlyArtifactView::download()
{
    if (_downloading)
        return;
    _downloading = true;
    _button->setText(QStringLiteral("Saving"));
    _button->setEnabled(false);
    runDetached([](QPointer<DownloadOnlyArtifactView> self) -> QCoro::Task<> {
        bool retried = false;
        while (self) {
            std::exception_ptr failure;
            try {
                const QByteArray bytes
                    = co_await ViewerEnvironment::current().io().fetchUrl(self->_currentUrl, true, true);
                if (!self)
                    co_return;
                const std::optional<QString> path = co_await ViewerEnvironment::current().saveBytesAs(bytes,
                    ArtifactIO::documentFilename(self->_title, self->_format), self->_format, self.data());
                if (self && path)
                    showSuccess(self, QStringLiteral("Saved"));
                break;
            } catch (...) {
                failure = std::current_exception();
            }
            if (!self)
                co_return;
            const bool expired = artifact_viewers::isExpiredLink(failure);
            if (expired && !retried && self->_backendArtifactId && !self->_backendArtifactId->isEmpty()
                && self->_controller) {
                retried = true;
                const std::optional<QString> fresh
                    = co_await self->_controller->refreshSignedUrl(*self->_backendArtifactId);
                if (self && fresh && !fresh->isEmpty()) {
                    self->_currentUrl = *fresh;
                    continue;
                }
            }
            if (!self)
                co_return;
            ToastOptions options;
            options.variant = ToastVariant::error;
            if (expired) {
                options.message = QStringLiteral("Refresh to try again.");
                QPointer<DownloadOnlyArtifactView> again(self);
                options.actions << ToastAction { QStringLiteral("Retry"), [again] {
                                                    if (again)
                                                        again->download();
                                                } };
                showToast(self, QStringLiteral("This link timed out"), options);
            } else {
                options.message = QStringLiteral("Please try again.");
                showToast(self, QStringLiteral("Couldn't download the file"), options);
            }
            break;
        }
        if (!self)
            co_return;
        self->_downloading = false;
        self->_button->setText(QStringLiteral("Download"));
        self->_button->setEnabled(true);
    }(this));
}
