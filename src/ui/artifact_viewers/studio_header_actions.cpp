#include "ui/artifact_viewers/studio_header_actions.h"

#include "app_state/workspace/artifact_panel_controller.h"
#include "base/async.h"
#include "base/url_utils.h"
#include "data/artifacts/studio_document_io.h"
#include "data/artifacts/url_artifacts.h"
#include "ui/artifact_viewers/deck_version_history.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/artifact_viewers/viewer_parts.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QString deckErrorMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ArtifactIOError& e) {
        return e.message();
    } catch (...) {
        return viewerErrorMessage(error);
    }
}

void showExpiredToast(QWidget* context, std::function<void()> retry)
{
    ToastOptions options;
    options.variant = ToastVariant::error;
    options.message = QStringLiteral("Refresh to reload it.");
    options.actions << ToastAction { QStringLiteral("Retry"), std::move(retry) };
    showToast(context, QStringLiteral("This preview timed out"), options);
}

TextActionButton* headerButton(const QString& label, KitIcon icon, QWidget* parent)
{
    auto* button = new TextActionButton(label, parent);
    button->setIcon(icon);
    return button;
}

// Shows the buttons as their icons alone, each label in its tooltip, while
// the header row they sit in is too narrow for the labels. The decision is
// made from the header's width, which does not depend on the choice, so the
// buttons never flip back and forth.
class HeaderLabelFitter : public QObject {
public:
    HeaderLabelFitter(QWidget* host, QList<TextActionButton*> buttons)
        : QObject(host)
        , _host(host)
        , _buttons(std::move(buttons))
    {
        for (TextActionButton* button : _buttons)
            _labels << button->text();
        _host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _host && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
            watchHeader();
        else if (watched == _header && event->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    void watchHeader()
    {
        QWidget* header = _host->parentWidget();
        if (header == _header)
            return;
        if (_header)
            _header->removeEventFilter(this);
        _header = header;
        if (_header)
            _header->installEventFilter(this);
        fit();
    }
    void fit()
    {
        if (!_header)
            return;
        // The labelled width is read while the labels show (a polished
        // button knows its font only then).
        if (!_compact)
            _fullWidth = _host->sizeHint().width();
        const int others = _header->sizeHint().width() - _host->sizeHint().width();
        const bool compact = _header->width() < others + _fullWidth;
        if (compact == _compact)
            return;
        _compact = compact;
        for (qsizetype i = 0; i < _buttons.size(); ++i) {
            _buttons.at(i)->setText(compact ? QString() : _labels.at(i));
            _buttons.at(i)->setToolTip(compact ? _labels.at(i) : QString());
        }
    }

    QWidget* _host;
    QPointer<QWidget> _header;
    QList<TextActionButton*> _buttons;
    QStringList _labels;
    int _fullWidth = 0;
    bool _compact = false;
};

} // namespace

namespace artifact_viewers {

QCoro::Task<std::optional<int>> askPngScale(QPointer<QWidget> context)
{
    OverlayContent<int> content = [](const OverlayCloser<int>& closer) -> QWidget* {
        auto* box = new QWidget;
        box->setMaximumWidth(360);
        auto* column = new QVBoxLayout(box);
        column->setSpacing(14);
        auto* title = new KitLabel(
            QStringLiteral("Export as images"), KitText::title, ink(&AppTheme::txtPrimary), box);
        column->addWidget(title);
        column->addWidget(
            new KitLabel(QStringLiteral("Every slide saves as its own image. Choose a size. Larger sizes "
                                        "look sharper when you zoom in or print."),
                KitText::small, ink(&AppTheme::txtSecondary), box));
        auto* scales = new ElegantSegmentedControl(
            { { 1, QStringLiteral("1x size") }, { 2, QStringLiteral("2x size") },
                { 3, QStringLiteral("3x size") } },
            box);
        scales->setObjectName(QStringLiteral("pngScale"));
        scales->setSelectedValue(1);
        QObject::connect(scales, &ElegantSegmentedControl::valueChosen, scales,
            [scales](const QVariant& value) { scales->setSelectedValue(value); });
        column->addWidget(scales, 0, Qt::AlignHCenter);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* cancel = new TextActionButton(QStringLiteral("Cancel"), box);
        QObject::connect(cancel, &TextActionButton::activated, box, [closer] { closer.dismiss(); });
        auto* confirm = new PrimaryButton(QStringLiteral("Export"), box);
        QObject::connect(confirm, &PrimaryButton::activated, box,
            [closer, scales] { closer.close(scales->selectedValue().toInt()); });
        buttons->addWidget(cancel);
        buttons->addWidget(confirm);
        column->addLayout(buttons);
        return box;
    };
    co_return co_await showElegantSheet<int>(context, content);
}

QCoro::Task<> downloadStudioPage(QPointer<QWidget> context, QPointer<ArtifactPanelController> controller,
    QString* currentUrl, QString backendId, QString title, int format, QString label,
    std::function<void()> retry)
{
    const auto documentFormat = DocumentFormat(format);
    bool retried = false;
    while (context) {
        std::exception_ptr failure;
        try {
            const QByteArray bytes
                = co_await ViewerEnvironment::current().io().fetchUrl(*currentUrl, true, true);
            if (!context)
                co_return;
            const std::optional<QString> path = co_await ViewerEnvironment::current().saveBytesAs(
                bytes, ArtifactIO::documentFilename(title, documentFormat), documentFormat, context);
            if (context && path)
                showSuccess(context, QStringLiteral("Saved"));
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!context)
            co_return;
        const bool expired = isExpiredLink(failure);
        if (expired && !retried && controller && !backendId.isEmpty()) {
            retried = true;
            const std::optional<QString> fresh = co_await controller->refreshSignedUrl(backendId);
            if (context && fresh && !fresh->isEmpty()) {
                *currentUrl = *fresh;
                continue;
            }
        }
        if (!context)
            co_return;
        if (expired) {
            showExpiredToast(context, retry);
        } else {
            showError(context, QStringLiteral("Couldn't download this ") + label,
                QStringLiteral("Please try again."));
        }
        co_return;
    }
}

} // namespace artifact_viewers

DeckHeaderActions::DeckHeaderActions(
    DeckArtifact* artifact, ArtifactPanelController* controller, QString title, QWidget* parent)
    : QWidget(parent)
    , _artifact(artifact)
    , _controller(controller)
    , _title(std::move(title))
    , _currentUrl(artifact ? artifact->downloadUrl() : QString())
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    _editor = headerButton(QStringLiteral("Open in editor"), KitIcon::pencil, this);
    connect(_editor, &TextActionButton::activated, this, [this] {
        if (!_artifact)
            return;
        ViewerEnvironment::current().openRoute(QStringLiteral("/documents/deck/")
                + url_utils::pathSegment(_artifact->backendArtifactId()) + QStringLiteral("/editor"),
            RouteExtra::of(QPointer<DeckArtifact>(_artifact)));
    });
    _export = headerButton(QStringLiteral("Export"), KitIcon::upload, this);
    connect(_export, &TextActionButton::activated, this, &DeckHeaderActions::toggleExportMenu);
    _download = headerButton(QStringLiteral("Download"), KitIcon::download, this);
    connect(_download, &TextActionButton::activated, this, &DeckHeaderActions::download);
    _history = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Version history"), this,
        ElegantIconButtonStyle { .size = 32, .glyph = 18 });
    connect(_history, &ElegantIconButton::activated, this, [this] {
        if (_artifact)
            runDetached(DeckVersionHistorySheet::show(_artifact, this, _controller, _title));
    });
    row->addWidget(_editor);
    row->addWidget(_export);
    row->addWidget(_download);
    row->addWidget(_history);
    new HeaderLabelFitter(this, { _editor, _export, _download });
}

DeckHeaderActions::~DeckHeaderActions()
{
    _menu.dismiss();
}

void DeckHeaderActions::toggleExportMenu()
{
    if (!_menu.isClosed()) {
        _menu.dismiss();
        _menu = ElegantPopupHandle();
        return;
    }
    const QList<ElegantPopupItem<DeckExportTarget>> items {
        { DeckExportTarget::pptx, QStringLiteral("PowerPoint (.pptx)"), KitIcon::fileText },
        { DeckExportTarget::pdf, QStringLiteral("PDF (.pdf)"), KitIcon::fileText },
        { DeckExportTarget::png, QStringLiteral("Images (.png)"), KitIcon::image },
    };
    QPointer<DeckHeaderActions> self(this);
    ElegantPopupOptions options;
    options.menuWidth = 200;
    _menu = showElegantPopup<DeckExportTarget>(
        _export, items,
        [self](const DeckExportTarget& target) {
            if (!self)
                return;
            self->_menu = ElegantPopupHandle();
            self->choose(target);
        },
        options);
}

void DeckHeaderActions::choose(DeckExportTarget target)
{
    switch (target) {
    case DeckExportTarget::pptx:
        exportAs(QStringLiteral("pptx"));
        return;
    case DeckExportTarget::pdf:
        exportAs(QStringLiteral("pdf"));
        return;
    case DeckExportTarget::png:
        runDetached([](QPointer<DeckHeaderActions> self) -> QCoro::Task<> {
            const std::optional<int> scale = co_await artifact_viewers::askPngScale(self.data());
            if (self && scale)
                self->exportAs(QStringLiteral("png"), scale);
        }(this));
        return;
    }
}

void DeckHeaderActions::exportAs(const QString& format, std::optional<int> scale)
{
    if (_exporting || !_artifact)
        return;
    _exporting = true;
    _export->setText(QStringLiteral("Exporting…"));
    _export->setEnabled(false);
    runDetached([](QPointer<DeckHeaderActions> self, QString deckId, QString format, std::optional<int> scale,
                    QString title) -> QCoro::Task<> {
        try {
            const DeckExportResult result
                = co_await ViewerEnvironment::current().studioIO().exportDeck(deckId, format, scale);
            if (!self)
                co_return;
            const QByteArray bytes
                = co_await ViewerEnvironment::current().io().fetchUrl(result.downloadUrl, true, true);
            if (!self)
                co_return;
            std::optional<QString> path;
            if (format == QLatin1String("png")) {
                const QString name = result.fileName.isEmpty()
                    ? title + QLatin1Char('-') + QString::number(scale.value_or(1)) + QStringLiteral("x.zip")
                    : result.fileName;
                path = co_await ViewerEnvironment::current().saveRawBytesAs(
                    bytes, QStringLiteral("zip"), name, self.data());
            } else {
                const DocumentFormat documentFormat
                    = format == QLatin1String("pptx") ? DocumentFormat::pptx : DocumentFormat::pdf;
                const QString name = result.fileName.isEmpty()
                    ? ArtifactIO::documentFilename(title, documentFormat)
                    : result.fileName;
                path = co_await ViewerEnvironment::current().saveBytesAs(
                    bytes, name, documentFormat, self.data());
            }
            if (self && path)
                showSuccess(self, QStringLiteral("Saved"));
        } catch (const DeckExportUnavailableException& unavailable) {
            if (self)
                showError(self, QStringLiteral("That export isn't ready yet"), unavailable.message());
        } catch (...) {
            if (self)
                showError(
                    self, QStringLiteral("Could not export"), deckErrorMessage(std::current_exception()));
        }
        if (!self)
            co_return;
        self->_exporting = false;
        self->_export->setText(QStringLiteral("Export"));
        self->_export->setEnabled(true);
    }(this, _artifact->backendArtifactId(), format, scale, _title));
}

void DeckHeaderActions::download()
{
    if (_downloading || !_artifact)
        return;
    _downloading = true;
    _download->setText(QStringLiteral("Saving…"));
    _download->setEnabled(false);
    runDetached([](QPointer<DeckHeaderActions> self, QString backendId) -> QCoro::Task<> {
        std::function<void()> retry = [self] {
            if (self)
                self->download();
        };
        const QString label = QStringLiteral("presentation");
        QPointer<ArtifactPanelController> controller = self->_controller;
        const QString title = self->_title;
        co_await artifact_viewers::downloadStudioPage(self.data(), controller, &self->_currentUrl, backendId,
            title, int(DocumentFormat::deck), label, std::move(retry));
        if (!self)
            co_return;
        self->_downloading = false;
        self->_download->setText(QStringLiteral("Download"));
        self->_download->setEnabled(true);
    }(this, _artifact->backendArtifactId()));
}

MagazineHeaderActions::MagazineHeaderActions(
    MagazineArtifact* artifact, ArtifactPanelController* controller, QString title, QWidget* parent)
    : QWidget(parent)
    , _artifact(artifact)
    , _controller(controller)
    , _title(std::move(title))
    , _currentUrl(artifact ? artifact->downloadUrl() : QString())
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    _editor = headerButton(QStringLiteral("Open in editor"), KitIcon::pencil, this);
    connect(_editor, &TextActionButton::activated, this, [this] {
        if (!_artifact)
            return;
        ViewerEnvironment::current().openRoute(QStringLiteral("/documents/magazine/")
                + url_utils::pathSegment(_artifact->backendArtifactId()) + QStringLiteral("/editor"),
            RouteExtra::of(QPointer<MagazineArtifact>(_artifact)));
    });
    _export = headerButton(QStringLiteral("Export PDF"), KitIcon::upload, this);
    connect(_export, &TextActionButton::activated, this, &MagazineHeaderActions::exportPdf);
    _download = headerButton(QStringLiteral("Download"), KitIcon::download, this);
    connect(_download, &TextActionButton::activated, this, &MagazineHeaderActions::download);
    row->addWidget(_editor);
    row->addWidget(_export);
    row->addWidget(_download);
    new HeaderLabelFitter(this, { _editor, _export, _download });
}

void MagazineHeaderActions::exportPdf()
{
    if (_exporting || !_artifact)
        return;
    _exporting = true;
    _export->setText(QStringLiteral("Exporting…"));
    _export->setEnabled(false);
    runDetached([](QPointer<MagazineHeaderActions> self, QString issueId, QString title) -> QCoro::Task<> {
        try {
            const QByteArray bytes
                = co_await ViewerEnvironment::current().studioIO().exportMagazinePdf(issueId);
            if (!self)
                co_return;
            const std::optional<QString> path = co_await ViewerEnvironment::current().saveBytesAs(bytes,
                ArtifactIO::documentFilename(title, DocumentFormat::pdf), DocumentFormat::pdf, self.data());
            if (self && path)
                showSuccess(self, QStringLiteral("Saved"));
        } catch (const MagazineExportUnavailableException& unavailable) {
            if (self)
                showError(self, QStringLiteral("Couldn't export this issue"), unavailable.message());
        } catch (...) {
            if (self)
                showError(
                    self, QStringLiteral("Could not export"), deckErrorMessage(std::current_exception()));
        }
        if (!self)
            co_return;
        self->_exporting = false;
        self->_export->setText(QStringLiteral("Export PDF"));
        self->_export->setEnabled(true);
    }(this, _artifact->backendArtifactId(), _title));
}

void MagazineHeaderActions::download()
{
    if (_downloading || !_artifact)
        return;
    _downloading = true;
    _download->setText(QStringLiteral("Saving…"));
    _download->setEnabled(false);
    runDetached([](QPointer<MagazineHeaderActions> self, QString backendId) -> QCoro::Task<> {
        std::function<void()> retry = [self] {
            if (self)
                self->download();
        };
        const QString label = QStringLiteral("issue");
        QPointer<ArtifactPanelController> controller = self->_controller;
        const QString title = self->_title;
        co_await artifact_viewers::downloadStudioPage(self.data(), controller, &self->_currentUrl, backendId,
            title, int(DocumentFormat::magazine), label, std::move(retry));
        if (!self)
            co_return;
        self->_downloading = false;
        self->_download->setText(QStringLiteral("Download"));
        self->_download->setEnabled(true);
    }(this, _artifact->backendArtifactId()));
}
