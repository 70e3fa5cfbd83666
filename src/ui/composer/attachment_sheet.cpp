#include "ui/composer/attachment_sheet.h"

#include "config/brand_config.h"
#include "data/attachments/attachment_temp_folder.h"
#include "platform/audio/media_module_api.h"
#include "platform/platform_folders.h"
#include "ui/chat_cards/card_parts.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr TextSpec sheetBrand { 20, 600, 0, 1.3 };
constexpr TextSpec sheetAllPhotos { 16, 400, 0, 1.3 };
constexpr TextSpec optionTitle { 17, 500, 0, 1.25 };
constexpr TextSpec optionSubtitle { 14, 400, 0, 1.3 };
constexpr QRgb allPhotosColour = AppTheme::unreadPurple;

// The 40 x 4 handle at the top of the sheet.
class SheetDragHandle : public QWidget {
public:
    explicit SheetDragHandle(QWidget* parent)
        : QWidget(parent)
    {
        Zoom::setFixedSize(this, 40, 4);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::bdrMedium(this));
        p.drawRoundedRect(rect(), 2, 2);
    }
};

CardPressable* optionRow(KitIcon icon, const QString& title, const QString& subtitle, bool enabled,
    std::function<void()> action, QWidget* parent)
{
    auto* row
        = new CardPressable(PressableStyle { 8, {}, {}, 0, enabled ? 0.04 : 0.0, 0.0, enabled }, parent);
    row->setObjectName(QStringLiteral("attachmentOption"));
    row->setAccessibleName(title);
    QBoxLayout* line = card_parts::row(row, 0);
    Zoom::setSpacing(row, line, 16);
    Zoom::setMargins(row, line, 16, 16, 16, 16);
    auto* tile
        = new CardPressable(PressableStyle { 8, ink(&AppTheme::bgSecondary), {}, 0, 0, 0, false }, row);
    Zoom::setFixedSize(tile, 48, 48);
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    QBoxLayout* tileLine = card_parts::row(tile, 0);
    tileLine->setContentsMargins(0, 0, 0, 0);
    tileLine->addWidget(new KitIconView(icon, 22, ink(&AppTheme::txtPrimary), tile), 0, Qt::AlignCenter);
    line->addWidget(tile);
    auto* texts = new QWidget(row);
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    QBoxLayout* column = card_parts::column(texts, 0);
    Zoom::setSpacing(row, column, 2);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(card_parts::label(
        title, optionTitle, enabled ? ink(&AppTheme::txtPrimary) : ink(&AppTheme::txtTertiary), 1, texts));
    column->addWidget(card_parts::label(subtitle, optionSubtitle, ink(&AppTheme::txtSecondary), 1, texts));
    line->addWidget(texts, 1);
    row->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (enabled)
        QObject::connect(row, &CardPressable::activated, row, std::move(action));
    return row;
}

// The camera's live picture and a shutter; the photo is written into the
// private attachment folder.
class CameraCaptureView : public QWidget {
public:
    CameraCaptureView(std::function<void(std::optional<QString>)> done, QWidget* parent)
        : QWidget(parent)
        , _done(std::move(done))
    {
        auto* column = new QVBoxLayout(this);
        Zoom::setMargins(this, column, 16, 16, 16, 16);
        Zoom::setSpacing(this, column, 12);
        const media_module::Api* media = media_module::api();
        if (media)
            _camera.reset(media->createCamera(this));
        if (_camera) {
            Zoom::setMinimumSize(_camera->preview(), 320, 240);
            column->addWidget(_camera->preview(), 1);
        }
        _status = new KitLabel({}, KitText::body, ink(&AppTheme::txtSecondary), this);
        _status->hide();
        column->addWidget(_status);
        _shutter = new TextActionButton(QStringLiteral("Take photo"), this);
        column->addWidget(_shutter, 0, Qt::AlignHCenter);
        if (!_camera) {
            fail(QStringLiteral("the camera module could not be loaded"));
            _shutter->setEnabled(false);
            return;
        }

        _camera->onFailed = [this](const QString& message) { fail(message); };
        _camera->onSaved = [this](const QString& path) {
            if (_done)
                std::exchange(_done, {})(path);
        };
        connect(_shutter, &TextActionButton::activated, this, [this] {
            const QString folder = attachment_temp::privateFolder();
            if (folder.isEmpty()) {
                fail(QStringLiteral("no private folder for the photo"));
                return;
            }
            _shutter->setEnabled(false);
            _camera->captureToFile(QDir(folder).filePath(QStringLiteral("photo-")
                + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".jpg")));
        });
        _camera->start();
    }

private:
    void fail(const QString& message)
    {
        qWarning().noquote() << "[HomeStyleInputBar] Error taking photo:" << message;
        _status->setText(QStringLiteral("The camera could not take a photo."));
        _status->show();
        _shutter->setEnabled(true);
    }

    std::function<void(std::optional<QString>)> _done;
    std::unique_ptr<media_module::Camera> _camera;
    KitLabel* _status = nullptr;
    TextActionButton* _shutter = nullptr;
};

} // namespace

namespace attachment_sheet {

QStringList documentExtensions()
{
    return { QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"),
        QStringLiteral("xlsx"), QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("ppt"),
        QStringLiteral("pptx") };
}

QString galleryFilter()
{
    return QStringLiteral("Photos and videos (*.png *.jpg *.jpeg *.gif *.webp *.heic *.bmp *.mp4 *.mov *.m4v "
                          "*.webm)");
}

QString documentFilter()
{
    QStringList patterns;
    for (const QString& extension : documentExtensions())
        patterns << QStringLiteral("*.") + extension;
    return QStringLiteral("Documents (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QWidget* createBody(std::function<void(AttachmentPick)> choose, bool cameraAvailable)
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("attachmentSheet"));
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(body, column, 16, 24, 16, 24);
    column->setSpacing(0);
    column->addWidget(new SheetDragHandle(body), 0, Qt::AlignHCenter);
    Zoom::addSpacing(body, column, 32);
    column->addWidget(
        card_parts::label(BrandConfig::appName(), sheetBrand, ink(&AppTheme::txtPrimary), 1, body));
    Zoom::addSpacing(body, column, 8);
    column->addWidget(
        card_parts::label(QStringLiteral("All Photos"), sheetAllPhotos, fixedInk(allPhotosColour), 1, body));
    Zoom::addSpacing(body, column, 32);
    auto pick = [choose](AttachmentPick source) { return [choose, source] { choose(source); }; };
    column->addWidget(optionRow(KitIcon::image, QStringLiteral("Choose from library"),
        QStringLiteral("Select photos or videos"), true, pick(AttachmentPick::gallery), body));
    Zoom::addSpacing(body, column, 12);
    column->addWidget(optionRow(KitIcon::camera, QStringLiteral("Take photo"),
        cameraAvailable ? QStringLiteral("Capture a new photo") : QStringLiteral("No camera available"),
        cameraAvailable, pick(AttachmentPick::camera), body));
    Zoom::addSpacing(body, column, 12);
    column->addWidget(optionRow(KitIcon::fileText, QStringLiteral("Choose document"),
        QStringLiteral("PDF, Word, Excel, etc."), true, pick(AttachmentPick::document), body));
    return body;
}

bool cameraAvailable()
{
    const media_module::Api* media = media_module::api();
    return media && media->hasVideoInput();
}

QStringList pickGallery(QWidget* parent)
{
    return QFileDialog::getOpenFileNames(
        parent, QStringLiteral("Choose from library"), PlatformFolders::documents(), galleryFilter());
}

QStringList pickDocuments(QWidget* parent)
{
    return QFileDialog::getOpenFileNames(
        parent, QStringLiteral("Choose document"), PlatformFolders::documents(), documentFilter());
}

QCoro::Task<std::optional<QString>> takePhoto(const QWidget* context)
{
    const OverlayContent<QString> content = [](const OverlayCloser<QString>& closer) -> QWidget* {
        return new CameraCaptureView(
            [closer](std::optional<QString> path) {
                if (path)
                    closer.close(*path);
                else
                    closer.dismiss();
            },
            nullptr);
    };
    const ElegantSheetOptions options { QStringLiteral("Take photo") };
    const std::optional<QString> path = co_await showElegantSheet<QString>(context, content, options);
    co_return path;
}

} // namespace attachment_sheet
