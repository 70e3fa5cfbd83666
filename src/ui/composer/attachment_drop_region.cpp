#include "ui/composer/attachment_drop_region.h"

#include "base/async.h"
#include "data/attachments/attachment_staging_controller.h"
#include "ui/composer/composer_requests.h"
#include "ui/composer/duplicate_upload_prompt.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/overlays/toast.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace {

const QColor dropAccent(AppTheme::accent);

// "Drop files to attach" over the page; takes no pointer input.
class DropOverlay : public QWidget {
public:
    explicit DropOverlay(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("dropOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(16, 16, -16, -16);
        p.setPen(QPen(dropAccent, 2));
        p.setBrush(AppTheme::withAlpha(AppTheme::bg(this), 0.88));
        p.drawRoundedRect(card, 16, 16);
        const QPointF centre = card.center();
        const QRectF circle(centre.x() - 36, centre.y() - 70, 72, 72);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withAlpha(dropAccent, 0.12));
        p.drawEllipse(circle);
        KitIcons::paint(p, circle.adjusted(20, 20, -20, -20), KitIcon::upload, dropAccent);
        QFont title = font();
        title.setPixelSize(20);
        title.setWeight(QFont::DemiBold);
        p.setFont(title);
        p.setPen(AppTheme::txtPrimary(this));
        p.drawText(QRectF(card.left(), circle.bottom() + 20, card.width(), 28), Qt::AlignHCenter,
            QStringLiteral("Drop files to attach"));
        QFont small = font();
        small.setPixelSize(12);
        p.setFont(small);
        p.setPen(AppTheme::txtSecondary(this));
        p.drawText(QRectF(card.left(), circle.bottom() + 56, card.width(), 20), Qt::AlignHCenter,
            QStringLiteral("Up to 10 files, 25MB each"));
    }
};

bool carriesFiles(const QMimeData* mime)
{
    if (!mime)
        return false;
    const QList<QUrl> urls = mime->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
}

} // namespace

AttachmentDropRegion::AttachmentDropRegion(
    QWidget* target, AttachmentStagingController* staging, QObject* parent)
    : QObject(parent ? parent : target)
    , _target(target)
    , _staging(staging)
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
    _overlay = new DropOverlay(target);
}

void AttachmentDropRegion::setEnabled(bool enabled)
{
    _enabled = enabled;
    if (!enabled)
        setDragging(false);
    if (_target)
        _target->setAcceptDrops(enabled);
}

void AttachmentDropRegion::setDragging(bool dragging)
{
    _dragging = dragging;
    if (!_overlay || !_target)
        return;
    _overlay->setGeometry(_target->rect());
    _overlay->setVisible(dragging);
    if (dragging)
        _overlay->raise();
}

bool AttachmentDropRegion::handleDrop(const QMimeData* mime)
{
    setDragging(false);
    if (!isEnabled() || !mime)
        return false;
    QList<LocalFile> files;
    int folders = 0;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isFile())
            files.append(LocalFile::fromPath(info.filePath()));
        else
            ++folders;
    }
    QWidget* context = _target;
    if (folders > 0) {
        showWarning(context,
            folders == 1 ? QStringLiteral("Skipped a folder")
                         : QStringLiteral("Skipped ") + QString::number(folders) + QStringLiteral(" folders"),
            QStringLiteral("Drop individual files instead."));
    }
    if (files.isEmpty())
        return folders > 0;
    QPointer<QWidget> guard(context);
    QPointer<AttachmentStagingController> staging = _staging;
    auto onDuplicate = [guard, staging](const Attachment& duplicate) {
        if (guard && guard->isVisible())
            runDetached(showDuplicateUploadPrompt(guard, duplicate, staging));
    };
    auto onError = [guard](const QString& title) {
        if (guard && guard->isVisible())
            showError(guard, title);
    };
    auto onWarning = [guard](const QString& title, const std::optional<QString>& message) {
        if (guard && guard->isVisible())
            showWarning(guard, title, message.value_or(QString()));
    };
    runDetached(AttachmentIntake::addFiles(files, QStringLiteral("AttachmentDropRegion"), onDuplicate,
        onError, onWarning, _staging, ComposerRequests::uploadOr(_upload)));
    return true;
}

bool AttachmentDropRegion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != _target)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (isEnabled() && carriesFiles(drag->mimeData())) {
            drag->acceptProposedAction();
            setDragging(true);
            return true;
        }
        return false;
    }
    case QEvent::DragMove:
        if (_dragging) {
            static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
            return true;
        }
        return false;
    case QEvent::DragLeave:
        setDragging(false);
        return false;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (handleDrop(drop->mimeData())) {
            drop->acceptProposedAction();
            return true;
        }
        return false;
    }
    case QEvent::Resize:
        if (_overlay)
            _overlay->setGeometry(_target->rect());
        return false;
    default:
        return false;
    }
}
