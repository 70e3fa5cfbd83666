#include "ui/artifact_viewers/studio_header_actions.h"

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
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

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
        Zoom::setMaximumWidth(box, 360);
        auto* column = new QVBoxLayout(box);
        Zoom::setSpacing(box, column, 14);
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

} // namespace artifact_viewers

StudioHeaderActions::StudioHeaderActions(StudioDocumentArtifact* artifact, DocumentFormat format,
    ArtifactPanelController* controller, QString title, QString exportLabel, QString documentLabel,
    QWidget* parent)
    : QWidget(parent)
    , _artifact(artifact)
    , _controller(controller)
    , _title(std::move(title))
    , _format(format)
    , _exportLabel(std::move(exportLabel))
    , _documentLabel(std::move(documentLabel))
    , _currentUrl(artifact ? artifact->downloadUrl() : QString())
{
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, _row, 2);
    _editor = headerButton(QStringLiteral("Open in editor"), KitIcon::pencil, this);
    connect(_editor, &TextActionButton::activated, this, [this] {
        if (_artifact)
            openEditor();
    });
    _export = headerButton(_exportLabel, KitIcon::externalLink, this);
    _download = headerButton(QStringLiteral("Download"), KitIcon::download, this);
    connect(_download, &TextActionButton::activated, this, &StudioHeaderActions::download);
    _row->addWidget(_editor);
    _row->addWidget(_export);
    _row->addWidget(_download);
    new HeaderLabelFitter(this, { _editor, _export, _download });
}

void StudioHeaderActions::runExport(ExportJob job, QString unavailableTitle)
{
    if (_exporting || !_artifact)
        return;
    _exporting = true;
    _export->setText(QStringLiteral("Exporting…"));
    _export->setEnabled(false);
    runDetached(
        [](QPointer<StudioHeaderActions> self, ExportJob job, QString unavailableTitle) -> QCoro::Task<> {
            try {
                const std::optional<QString> path = co_await job(self.data());
                if (self && path)
                    showSuccess(self, QStringLiteral("Saved"));
            } catch (const ExportUnavailableException& unavailable) {
                if (self)
                    showError(self, unavailableTitle, unavailable.message());
            } catch (...) {
                if (self)
                    showError(
                        self, QStringLiteral("Could not export"), deckErrorMessage(std::current_exception()));
            }
            if (!self)
                co_return;
            self->_exporting = false;
            self->_export->setText(self->_exportLabel);
            self->_export->setEnabled(true);
        }(this, std::move(job), std::move(unavailableTitle)));
}

void StudioHeaderActions::download()
{
    if (_downloading || !_artifact)
        return;
    const DocumentFormat format = _format;
    artifact_viewers::ViewerDownload job;
    job.link.current = [this] { return _currentUrl; };
    job.link.adopt = [this](const QString& fresh) { _currentUrl = fresh; };
    job.link.controller = _controller;
    job.link.backendArtifactId = _artifact->backendArtifactId();
    job.fileName = ArtifactIO::documentFilename(_title, format);
    job.format = format;
    job.failedTitle = QStringLiteral("Couldn't download this ") + _documentLabel;
    job.failedMessage = QStringLiteral("Please try again.");
    job.expiredTitle = QStringLiteral("This preview timed out");
    job.expiredMessage = QStringLiteral("Refresh to reload it.");
    job.retry = [self = QPointer<StudioHeaderActions>(this)] {
        if (self)
            self->download();
    };
    artifact_viewers::startDownload(this, std::move(job), [this](bool busy) {
        _downloading = busy;
        _download->setText(busy ? QStringLiteral("Saving…") : QStringLiteral("Download"));
        _download->setEnabled(!busy);
    });
}

DeckHeaderActions::DeckHeaderActions(
    DeckArtifact* artifact, ArtifactPanelController* controller, QString title, QWidget* parent)
    : StudioHeaderActions(artifact, DocumentFormat::deck, controller, std::move(title),
        QStringLiteral("Export"), QStringLiteral("presentation"), parent)
    , _deck(artifact)
{
    connect(_export, &TextActionButton::activated, this, &DeckHeaderActions::toggleExportMenu);
    _history = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Version history"), this,
        ElegantIconButtonStyle { .size = 32, .glyph = 18 });
    connect(_history, &ElegantIconButton::activated, this, [this] {
        if (_deck)
            runDetached(DeckVersionHistorySheet::show(_deck, this, _controller, _title));
    });
    row()->addWidget(_history);
}

DeckHeaderActions::~DeckHeaderActions()
{
    _menu.dismiss();
}

void DeckHeaderActions::openEditor()
{
    if (!_deck)
        return;
    ViewerEnvironment::current().openRoute(QStringLiteral("/documents/deck/")
            + url_utils::pathSegment(_deck->backendArtifactId()) + QStringLiteral("/editor"),
        RouteExtra::of(QPointer<DeckArtifact>(_deck)));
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
    if (!_deck)
        return;
    ExportJob job = [deckId = _deck->backendArtifactId(), format, scale, title = _title](
                        QPointer<QWidget> context) -> QCoro::Task<std::optional<QString>> {
        const DeckExportResult result
            = co_await ViewerEnvironment::current().studioIO().exportDeck(deckId, format, scale);
        if (!context)
            co_return std::nullopt;
        const QByteArray bytes
            = co_await ViewerEnvironment::current().io().fetchUrl(result.downloadUrl, true, true);
        if (!context)
            co_return std::nullopt;
        if (format == QLatin1String("png")) {
            const QString name = result.fileName.isEmpty()
                ? title + QLatin1Char('-') + QString::number(scale.value_or(1)) + QStringLiteral("x.zip")
                : result.fileName;
            co_return co_await ViewerEnvironment::current().saveRawBytesAs(
                bytes, QStringLiteral("zip"), name, context);
        }
        const DocumentFormat documentFormat
            = format == QLatin1String("pptx") ? DocumentFormat::pptx : DocumentFormat::pdf;
        const QString name = result.fileName.isEmpty() ? ArtifactIO::documentFilename(title, documentFormat)
                                                       : result.fileName;
        co_return co_await ViewerEnvironment::current().saveBytesAs(bytes, name, documentFormat, context);
    };
    runExport(std::move(job), QStringLiteral("That export isn't ready yet"));
}

MagazineHeaderActions::MagazineHeaderActions(
    MagazineArtifact* artifact, ArtifactPanelController* controller, QString title, QWidget* parent)
    : StudioHeaderActions(artifact, DocumentFormat::magazine, controller, std::move(title),
        QStringLiteral("Export PDF"), QStringLiteral("issue"), parent)
    , _magazine(artifact)
{
    connect(_export, &TextActionButton::activated, this, &MagazineHeaderActions::exportPdf);
}

void MagazineHeaderActions::openEditor()
{
    if (!_magazine)
        return;
    ViewerEnvironment::current().openRoute(QStringLiteral("/documents/magazine/")
            + url_utils::pathSegment(_magazine->backendArtifactId()) + QStringLiteral("/editor"),
        RouteExtra::of(QPointer<MagazineArtifact>(_magazine)));
}

void MagazineHeaderActions::exportPdf()
{
    if (!_magazine)
        return;
    ExportJob job = [issueId = _magazine->backendArtifactId(), title = _title](
                        QPointer<QWidget> context) -> QCoro::Task<std::optional<QString>> {
        const QByteArray bytes = co_await ViewerEnvironment::current().studioIO().exportMagazinePdf(issueId);
        if (!context)
            co_return std::nullopt;
        co_return co_await ViewerEnvironment::current().saveBytesAs(
            bytes, ArtifactIO::documentFilename(title, DocumentFormat::pdf), DocumentFormat::pdf, context);
    };
    runExport(std::move(job), QStringLiteral("Couldn't export this issue"));
}
