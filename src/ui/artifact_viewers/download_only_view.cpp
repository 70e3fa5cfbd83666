#include "ui/artifact_viewers/download_only_view.h"

#include "base/async.h"
#include "data/artifacts/url_artifacts.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/artifact_viewers/viewer_parts.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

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
    Zoom::setMargins(this, column, 32, 24, 32, 24);
    Zoom::setSpacing(this, column, 12);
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
    artifact_viewers::ViewerDownload job;
    job.link.current = [this] { return _currentUrl; };
    job.link.adopt = [this](const QString& fresh) { _currentUrl = fresh; };
    job.link.controller = _controller;
    job.link.backendArtifactId = _backendArtifactId;
    job.fileName = ArtifactIO::documentFilename(_title, _format);
    job.format = _format;
    job.failedTitle = QStringLiteral("Couldn't download the file");
    job.failedMessage = QStringLiteral("Please try again.");
    job.expiredTitle = QStringLiteral("This link timed out");
    job.expiredMessage = QStringLiteral("Refresh to try again.");
    job.retry = [self = QPointer<DownloadOnlyArtifactView>(this)] {
        if (self)
            self->download();
    };
    artifact_viewers::startDownload(this, std::move(job), [this](bool busy) {
        _downloading = busy;
        showSaving(busy);
    });
}

void DownloadOnlyArtifactView::showSaving(bool saving)
{
    constexpr qreal spinnerSize = 16;
    constexpr qreal spinnerGap = 8;
    if (!_spinner) {
        _spinner = new CircularLoader(_button, CircularLoaderStyle { .size = spinnerSize });
        _spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
        _spinner->hide();
    }
    _button->setEnabled(!saving);
    if (!saving) {
        _spinner->hide();
        _button->setButtonWidth(0);
        _button->setIcon(KitIcon::download);
        _button->setText(QStringLiteral("Download"));
        return;
    }
    // The spinner stands where the icon stood, before the centred label.
    _button->setButtonWidth(_button->width() / _button->zoom());
    _button->setIcon(KitIcon::none);
    _button->setText(QStringLiteral("Saving"));
    const qreal label = KitPaint::textWidth(_button, _button->style().label, _button->text());
    const QSize size = _spinner->sizeHint();
    const int x = int((_button->width() - label) / 2 - _button->zoom() * spinnerGap) - size.width();
    // In the disabled button's content colour, as its label.
    _spinner->setColour(AppTheme::txtTertiary(_button));
    _spinner->setGeometry(
        std::max(0, x), (_button->height() - size.height()) / 2, size.width(), size.height());
    _spinner->show();
}
