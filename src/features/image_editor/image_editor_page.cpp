#include "features/image_editor/image_editor_page.h"

#include "base/async_then.h"
#include "features/image_editor/image_library_picker.h"
#include "shell/page_top_bar.h"
#include "studio/editor_web_view.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QDesktopServices>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

static void initEditorResources()
{
    Q_INIT_RESOURCE(image_editor);
}

ImageEditorPage::ImageEditorPage(ImageEditorPageArgs args, ImageEditorServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    initEditorResources();
    _services.dialogs = _services.dialogs.orKitOver(this);
    if (!_services.pickLibraryImage) {
        QPointer<ImageEditorPage> self(this);
        DioClient* client = &_services.http();
        _services.pickLibraryImage = [self, client]() -> QCoro::Task<std::optional<Document>> {
            if (!self)
                co_return std::nullopt;
            const QPointer<QWidget> over(self.data());
            co_return co_await pickLibraryImage(over, client);
        };
    }
    const QString title = args.fileName.value_or(QStringLiteral("Image"));
    _model = new ImageEditorViewModel(std::move(args), _services, {}, this);
    _model->setTheme(themeString());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _bar = new PageTopBar(this);
    _bar->setTitle(title);
    _bar->setShowBack(true);
    _bar->setOnBack([this] { back(); });
    _done = PrimaryButton::topBar(QStringLiteral("Done"), this);
    connect(_done, &PrimaryButton::activated, this, [this] { done(); });
    // While a save runs a small spinner comes before "Saving".
    _saveSpinner = new CircularLoader(this, CircularLoaderStyle { 16, 2 });
    _saveSpinner->setObjectName(QStringLiteral("imageEditorSaveSpinner"));
    _saveSpinner->hide();
    _bar->setActions({ _saveSpinner, _done });
    column->addWidget(_bar);

    const EditorViewFaces place
        = makeEditorViewFaces(this, QStringLiteral("Opening the image for editing…"), [this] {
              _model->retryLoad();
              createView();
          });
    _viewHolder = place.holder;
    _faces = place.faces;
    column->addWidget(_faces, 1);

    connect(_model, &ImageEditorViewModel::changed, this, &ImageEditorPage::render);
    connect(&ThemeController::instance(), &ThemeController::changed, this,
        [this] { _model->setTheme(themeString()); });
    _model->start();
    createView();
    render();
}

QUrl ImageEditorPage::editorAddress()
{
    return QUrl(QString::fromLatin1(editorScheme) + QStringLiteral(":/image_editor.html"));
}

QString ImageEditorPage::themeString() const
{
    return AppTheme::isDark(this) ? QStringLiteral("dark") : QStringLiteral("light");
}

void ImageEditorPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QPointer<ImageEditorViewModel> model = _model;
    _leaveCheck.shown(this, [model]() -> QCoro::Task<bool> {
        if (!model)
            co_return true;
        co_return co_await model->handleBackPress();
    });
}

void ImageEditorPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        _model->setTheme(themeString());
}

void ImageEditorPage::createView()
{
    if (_view) {
        delete _view->widget();
        _view = nullptr;
    }
    _view = EditorWebViewLoader::create(_viewHolder);
    if (!_view) {
        _model->setChannel(nullptr);
        return;
    }
    _viewHolder->layout()->addWidget(_view->widget());
    _model->setChannel(_view->channel());
    EditorPageSource source;
    source.address = editorAddress();
    source.autoplay = true;
    _view->open(source, [](const QUrl& url) { QDesktopServices::openUrl(url); });
}

void ImageEditorPage::render()
{
    const ImageEditorState& state = _model->state();
    _done->setEnabled(!state.saving());
    _done->setText(state.saving() ? QStringLiteral("Saving") : QStringLiteral("Done"));
    _saveSpinner->setVisible(state.saving());
    _faces->show(state.load, false);
}

void ImageEditorPage::back()
{
    runDetachedThen(this, _model->handleBackPress(), [this] { _services.popPage(this); });
}

void ImageEditorPage::done()
{
    runDetachedThen(this, _model->handleDone(), [this] { _services.popPage(this); });
}

void ImageEditorPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bg(this));
}
