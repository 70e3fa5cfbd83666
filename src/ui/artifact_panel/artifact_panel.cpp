#include "ui/artifact_panel/artifact_panel.h"

#include "base/after_frame.h"
#include "base/debug_print.h"
#include "data/artifacts/csv_buffer.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/url_artifacts.h"
#include "data/artifacts/xlsx_buffer.h"
#include "platform/platform_folders.h"
#include "ui/artifact_panel/artifact_panel_bodies.h"
#include "ui/artifact_panel/artifact_panel_header.h"
#include "ui/artifact_panel/csv_grid.h"
#include "ui/artifact_panel/document_outline_rail.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/artifact_panel/xlsx_viewer.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/load_faces.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal kPanelRadius = 12;

QString tag(const ArtifactPanelController& controller)
{
    return QStringLiteral("[Panel#") + QString::number(quintptr(&controller), 16) + QStringLiteral("] ");
}

// A glyph and a text on one row: the banners.
using ThemeColour = QColor (*)(const QWidget*);

QColor quietBanner(const QWidget* context)
{
    return AppTheme::subtleOverlay(context, 0.04);
}

QWidget* bannerRow(
    KitIcon icon, ThemeColour background, ThemeColour ink, bool wrap, QLabel** text, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(row);
    Zoom::setMargins(row, layout, 14, 8, 14, 8);
    Zoom::setSpacing(row, layout, 8);
    auto* glyph = new QLabel(row);
    Zoom::setFixedSize(glyph, 16, 16);
    layout->addWidget(glyph, 0, Qt::AlignTop);
    auto* label = new QLabel(row);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    if (!wrap)
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setFont(AppTheme::text(row, TextRole::bodySmall).font);
    layout->addWidget(label, 1);
    followTheme(row, [row, glyph, icon, background, ink] {
        QPalette palette = row->palette();
        palette.setColor(QPalette::Window, background(row));
        palette.setColor(QPalette::WindowText, ink(row));
        row->setPalette(palette);
        QPixmap pixmap(16 * 2, 16 * 2);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        KitIcons::paint(p, QRectF(0, 0, 16, 16), icon, ink(row));
        p.end();
        glyph->setPixmap(pixmap);
    });
    *text = label;
    return row;
}

// An elided one-line label (the error banner).
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setFullText(const QString& text)
    {
        _full = text;
        setToolTip(text);
        elide();
    }
    const QString& fullText() const { return _full; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide() { setText(fontMetrics().elidedText(_full, Qt::ElideRight, std::max(0, width()))); }
    QString _full;
};

QWidget* centredPlaceholder(QWidget* top, const QString& text, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    column->addWidget(top, 0, Qt::AlignHCenter);
    auto* label = new QLabel(text, box);
    label->setObjectName(QStringLiteral("placeholderText"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    followThemeInk(label, &AppTheme::txtSecondary);
    Zoom::addSpacing(box, column, 10);
    column->addWidget(label);
    column->addStretch(1);
    return box;
}

QWidget* iconLabel(KitIcon icon, const QColor& ink, QWidget* parent)
{
    auto* glyph = new QLabel(parent);
    QPixmap pixmap(56, 56);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        KitIcons::paint(p, QRectF(0, 0, 28, 28), icon, ink);
    }
    glyph->setPixmap(pixmap);
    return glyph;
}

} // namespace

ArtifactPanel::ArtifactPanel(
    ArtifactPanelController& controller, ArtifactPanelServices services, QWidget* parent)
    : QWidget(parent)
    , _controller(controller)
    , _services(std::move(services))
    , _viewMode(new ArtifactViewModeController(this))
    , _column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("artifactPanel"));
    Zoom::setMargins(this, _column, 1, 1, 0, 1);
    _column->setSpacing(0);
    _header = new ArtifactPanelHeader(controller, _viewMode, _services, this);
    _column->addWidget(_header);
    _leaseBanner
        = bannerRow(KitIcon::info, &AppTheme::warningBg, &AppTheme::warningClr, true, &_leaseText, this);
    _column->addWidget(_leaseBanner);
    QLabel* readOnlyText = nullptr;
    _readOnlyBanner
        = bannerRow(KitIcon::info, &quietBanner, &AppTheme::txtSecondary, true, &readOnlyText, this);
    readOnlyText->setText(
        QStringLiteral("Changes here stay in this panel until you download or save a copy."));
    _column->addWidget(_readOnlyBanner);
    QLabel* errorPlain = nullptr;
    _errorBanner = bannerRow(
        KitIcon::alertCircle, &AppTheme::warningBg, &AppTheme::warningClr, false, &errorPlain, this);
    // Replace the plain label with an elided one.
    auto* elided = new ElidedLabel(_errorBanner);
    elided->setTextFormat(Qt::PlainText);
    elided->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    elided->setFont(errorPlain->font());
    static_cast<QHBoxLayout*>(_errorBanner->layout())->replaceWidget(errorPlain, elided);
    errorPlain->deleteLater();
    _errorText = elided;
    _column->addWidget(_errorBanner);
    _leaseBanner->hide();
    _readOnlyBanner->hide();
    _errorBanner->hide();
    // The viewers take turns in one holder under the faces; the loading and
    // failed faces are the panel's own placeholders.
    auto* viewers = new QWidget;
    _viewerColumn = new QVBoxLayout(viewers);
    _viewerColumn->setContentsMargins(0, 0, 0, 0);
    _faces = new LoadFaces(viewers, this);
    _faces->showContent();
    _column->addWidget(_faces, 1);

    connect(&controller, &ArtifactPanelController::changed, this, [this] {
        debugPrint(tag(_controller) + QStringLiteral("notified, open=")
            + (_controller.current() ? QStringLiteral("true") : QStringLiteral("false")));
        if (_syncPending)
            return;
        _syncPending = true;
        afterFrame(this, [this] { syncNow(); });
    });
    connect(_viewMode, &ArtifactViewModeController::changed, this, [this] {
        if (auto* rail = qobject_cast<DocumentOutlineRail*>(_viewer.data()))
            rail->setEditing(_viewMode->value() == ArtifactViewMode::edit);
    });
    debugPrint(tag(_controller) + QStringLiteral("listener attached"));
    syncViewModeForDoc();
    rebuild();
}

void ArtifactPanel::syncNow()
{
    _syncPending = false;
    syncViewModeForDoc();
    rebuild();
}

ArtifactPanel::State ArtifactPanel::state() const
{
    if (_controller.current())
        return State::showing;
    if (_controller.isLoading())
        return State::loading;
    if (_controller.loadError())
        return State::failed;
    return State::hidden;
}

QStringList ArtifactPanel::bannerTexts() const
{
    QStringList texts;
    if (!_leaseBanner->isHidden())
        texts << _leaseText->text();
    if (!_readOnlyBanner->isHidden())
        texts << QStringLiteral("Changes here stay in this panel until you download or save a copy.");
    if (!_errorBanner->isHidden())
        texts << static_cast<ElidedLabel*>(_errorText)->fullText();
    return texts;
}

void ArtifactPanel::syncViewModeForDoc()
{
    const auto& current = _controller.current();
    const std::optional<QString> key = current ? std::optional<QString>(current->id) : std::nullopt;
    if (key == _syncedDocId)
        return;
    _syncedDocId = key;
    if (current && current->artifact
        && current->artifact->metaObject() == &MarkdownBuffer::staticMetaObject) {
        const auto* buffer = static_cast<MarkdownBuffer*>(current->artifact.data());
        _viewMode->setValue(
            buffer->rawMarkdown().trimmed().isEmpty() ? ArtifactViewMode::edit : ArtifactViewMode::preview);
    }
}

QWidget* ArtifactPanel::body() const
{
    if (_faces->phase() == LoadFaces::Phase::content)
        return _viewer;
    return _faces->currentFace();
}

void ArtifactPanel::setViewer(QWidget* viewer)
{
    if (_viewer != viewer) {
        if (_viewer) {
            _viewerColumn->removeWidget(_viewer);
            _viewer->hide();
            _viewer->deleteLater();
        }
        _viewer = viewer;
        if (viewer) {
            _viewerColumn->addWidget(viewer, 1);
            viewer->show();
        }
    }
}

QWidget* ArtifactPanel::createViewer(Artifact* artifact)
{
    for (const auto& factory : artifact_panel::bodyFactories()) {
        if (QWidget* body = factory(_controller, this))
            return body;
    }
    const QMetaObject* kind = artifact->metaObject();
    if (kind == &MarkdownBuffer::staticMetaObject)
        return new DocumentOutlineRail(
            static_cast<MarkdownBuffer*>(artifact), _viewMode->value() == ArtifactViewMode::edit, this);
    if (kind == &CsvBuffer::staticMetaObject)
        return new CsvGrid(static_cast<CsvBuffer*>(artifact), this);
    if (kind == &XlsxBuffer::staticMetaObject)
        return new XlsxViewer(static_cast<XlsxBuffer*>(artifact), this);
    if (kind == &ImageArtifact::staticMetaObject || kind == &PdfArtifact::staticMetaObject
        || kind == &DocxArtifact::staticMetaObject || kind == &PptxArtifact::staticMetaObject
        || kind == &DeckArtifact::staticMetaObject || kind == &MagazineArtifact::staticMetaObject) {
        auto* body = centredPlaceholder(iconLabel(KitIcon::fileText, AppTheme::txtTertiary(this), this),
            QStringLiteral("No preview for this file here yet. Use Download to save it."), this);
        body->setObjectName(QStringLiteral("noPreviewBody"));
        return body;
    }
    return new QWidget(this);
}

bool ArtifactPanel::viewerIsBehind(Artifact* artifact) const
{
    const auto* page = qobject_cast<StudioDocumentArtifact*>(artifact);
    if (!page)
        return false;
    if (page->downloadUrl() != _bodyUrl)
        return true;
    // A hash forgotten for a moment (a reload in the editor) is no new content.
    return page->savedFingerprint() && page->savedFingerprint() != _bodyHash;
}

void ArtifactPanel::noteViewerSource(Artifact* artifact)
{
    const auto* page = qobject_cast<StudioDocumentArtifact*>(artifact);
    _bodyUrl = page ? page->downloadUrl() : QString();
    _bodyHash = page ? page->savedFingerprint() : std::nullopt;
}

void ArtifactPanel::rebuild()
{
    debugPrint(tag(_controller) + QStringLiteral("build"));
    const auto& current = _controller.current();
    const State shown = state();
    setVisible(shown != State::hidden);
    _header->refresh();
    EditableArtifact* editable = current ? current->editable() : nullptr;
    const auto session = _controller.editSession();
    const bool locked = editable && session && session->lockedMessage;
    _leaseBanner->setVisible(locked);
    if (locked)
        _leaseText->setText(*session->lockedMessage);
    _readOnlyBanner->setVisible(!locked && editable && !current->canSaveToSource() && editable->isDirty());
    const bool errorAbove = current && _controller.loadError();
    _errorBanner->setVisible(errorAbove);
    if (errorAbove)
        static_cast<ElidedLabel*>(_errorText)->setFullText(*_controller.loadError());

    switch (shown) {
    case State::hidden:
        _bodyFor = nullptr;
        _bodyKind.clear();
        setViewer(nullptr);
        _faces->showContent();
        break;
    case State::showing: {
        Artifact* artifact = current->artifact.data();
        if (!artifact) {
            _bodyFor = nullptr;
            _bodyKind = QStringLiteral("empty");
            setViewer(new QWidget);
            _faces->showContent();
            break;
        }
        if (_bodyFor == artifact && _bodyKind == QLatin1String("viewer") && _viewer
            && !viewerIsBehind(artifact)) {
            _faces->showContent();
            break;
        }
        _bodyFor = artifact;
        noteViewerSource(artifact);
        _bodyKind = QStringLiteral("viewer");
        setViewer(createViewer(artifact));
        _faces->showContent();
        break;
    }
    case State::loading: {
        _bodyFor = nullptr;
        const QString label
            = _controller.loadingTitle().isEmpty() ? QStringLiteral("Document") : _controller.loadingTitle();
        const QString kind = QStringLiteral("loading:") + label;
        if (_bodyKind != kind) {
            _bodyKind = kind;
            QWidget* spinner = createPanelBusySpinner(QColor(AppTheme::accent), this);
            QWidget* face
                = centredPlaceholder(spinner, QStringLiteral("Loading ") + label + QStringLiteral("…"), this);
            face->setObjectName(QStringLiteral("loadingPlaceholder"));
            _faces->setLoadingFace(face);
        }
        setViewer(nullptr);
        _faces->setLoading();
        break;
    }
    case State::failed: {
        _bodyFor = nullptr;
        const QString kind = QStringLiteral("failed:") + *_controller.loadError();
        if (_bodyKind != kind) {
            _bodyKind = kind;
            QWidget* face
                = centredPlaceholder(iconLabel(KitIcon::alertTriangle, AppTheme::warningClr(this), this),
                    *_controller.loadError(), this);
            face->setObjectName(QStringLiteral("errorPlaceholder"));
            _faces->setFailedFace(face);
        }
        setViewer(nullptr);
        _faces->setPhase(LoadFaces::Phase::failed);
        break;
    }
    }
}

void ArtifactPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, 0, -0.5);
    QPainterPath shape;
    // Rounded on the left side only.
    shape.moveTo(r.right() + 1, r.top());
    shape.lineTo(r.left() + kPanelRadius, r.top());
    shape.arcTo(QRectF(r.left(), r.top(), 2 * kPanelRadius, 2 * kPanelRadius), 90, 90);
    shape.lineTo(r.left(), r.bottom() - kPanelRadius);
    shape.arcTo(QRectF(r.left(), r.bottom() - 2 * kPanelRadius, 2 * kPanelRadius, 2 * kPanelRadius), 180, 90);
    shape.lineTo(r.right() + 1, r.bottom());
    p.fillPath(shape, AppTheme::bgSecondary(this));
    p.setPen(QPen(AppTheme::bdrHairline(this), 1));
    p.drawPath(shape);
}

void artifact_panel::installSaveFilePicker()
{
    ArtifactPanelController::setSaveFilePicker([](QString proposed,
                                                   QString extension) -> QCoro::Task<std::optional<QString>> {
        auto* dialog = new QFileDialog(
            QApplication::activeWindow(), QStringLiteral("Save document"), PlatformFolders::documents());
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(extension.toUpper() + QStringLiteral(" (*.") + extension + QStringLiteral(")"));
        dialog->setDefaultSuffix(extension);
        dialog->selectFile(proposed);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        QPointer<QFileDialog> guard(dialog);
        dialog->open();
        const int result = co_await qCoro(dialog, &QDialog::finished);
        std::optional<QString> chosen;
        if (guard && result == QDialog::Accepted && !guard->selectedFiles().isEmpty())
            chosen = guard->selectedFiles().first();
        if (guard)
            guard->deleteLater();
        co_return chosen;
    });
}
