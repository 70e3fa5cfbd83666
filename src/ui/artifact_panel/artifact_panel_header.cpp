#include "ui/artifact_panel/artifact_panel_header.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/artifacts/markdown_buffer.h"
#include "net/error_translator.h"
#include "ui/artifact_panel/artifact_panel_bodies.h"
#include "ui/artifact_panel/header_actions.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/artifact_panel/panel_glyphs.h"
#include "ui/artifact_panel/panel_text_rules.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/overlays/toast.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

namespace {
constexpr int kHeaderHeight = 48;
constexpr qreal kIcon = 18;

// The unsaved-changes mark.
class DirtyDot : public QWidget {
public:
    explicit DirtyDot(QWidget* parent)
        : QWidget(parent)
    {
        Zoom::setFixedSize(this, 14, 14);
        setToolTip(QStringLiteral("Unsaved changes"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::warningClr(this));
        p.drawEllipse(QRectF(3, 3, 8, 8));
    }
};
} // namespace

// ---- Glyph identity ------------------------------------------------------

GlyphIdentity::GlyphIdentity(ArtifactPanelServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _reset(new QTimer(this))
{
    Zoom::setFixedSize(this, PanelIconButton::footprint, PanelIconButton::footprint);
    _reset->setSingleShot(true);
    _reset->setInterval(copiedMs);
    connect(_reset, &QTimer::timeout, this, [this] {
        _copied = false;
        setToolTip(shownTooltip());
        QToolTip::hideText();
        update();
    });
}

void GlyphIdentity::setOpen(
    const QString& openId, const QString& title, const std::optional<QString>& link, int icon)
{
    if (openId != _openId) {
        _reset->stop();
        _copied = false;
    }
    _openId = openId;
    _title = title;
    _link = link;
    _icon = icon;
    setCursor(_link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!_link)
        _hovered = false;
    setToolTip(shownTooltip());
    update();
}

QString GlyphIdentity::shownTooltip() const
{
    // Rich text with the title escaped (a title is never markup); the
    // copy hint above the title is dimmed.
    const QString title = _title.toHtmlEscaped();
    if (_link && !_copied)
        return QStringLiteral("<span style=\"color:%1\">Click to copy link to</span><br>%2")
            .arg(AppTheme::txtTertiary(this).name(), title);
    return QStringLiteral("<span>%1</span>").arg(_copied ? QStringLiteral("Link copied") : title);
}

QString GlyphIdentity::tooltipText() const
{
    if (_copied)
        return QStringLiteral("Link copied");
    if (!_link)
        return _title;
    return QStringLiteral("Click to copy link to\n") + _title;
}

void GlyphIdentity::press()
{
    if (!_link)
        return;
    _services.copy(*_link);
    _copied = true;
    setToolTip(shownTooltip());
    if (isVisible())
        QToolTip::showText(mapToGlobal(rect().bottomLeft()), shownTooltip(), this);
    _reset->start();
    update();
}

void GlyphIdentity::enterEvent(QEnterEvent*)
{
    if (_link) {
        _hovered = true;
        update();
    }
}

void GlyphIdentity::leaveEvent(QEvent*)
{
    _hovered = false;
    update();
}

void GlyphIdentity::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        press();
}

void GlyphIdentity::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_hovered && _link) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::subtleOverlay(this, 0.06));
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
    }
    KitIcons::paint(p, QRectF(7, 7, 18, 18), KitIcon(char32_t(_icon)), AppTheme::txtSecondary(this));
}

// ---- View mode toggle ----------------------------------------------------

ViewModeToggle::ViewModeToggle(ArtifactViewModeController* viewMode, QWidget* parent)
    : QWidget(parent)
    , _viewMode(viewMode)
    , _edit(new PanelIconButton(PanelGlyphs::edit, QStringLiteral("Edit"), 16, this))
    , _preview(new PanelIconButton(PanelGlyphs::preview, QStringLiteral("Preview"), 16, this))
{
    setObjectName(QStringLiteral("viewModeToggle"));
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 2, 2, 2, 2);
    Zoom::setSpacing(this, row, 2);
    row->addWidget(_edit);
    row->addWidget(_preview);
    _edit->setAction([this] { tap(true); });
    _preview->setAction([this] { tap(false); });
    if (viewMode)
        connect(viewMode, &ArtifactViewModeController::changed, this, &ViewModeToggle::sync);
    // The selected chip's ink is taken from the theme in force: a switch
    // between light and dark sets it again.
    followTheme(this, [this] { sync(); });
}

void ViewModeToggle::tap(bool edit)
{
    if (_viewMode)
        _viewMode->setValue(edit ? ArtifactViewMode::edit : ArtifactViewMode::preview);
}

void ViewModeToggle::sync()
{
    const bool editing = _viewMode && _viewMode->value() == ArtifactViewMode::edit;
    _edit->setColor(editing ? std::optional<QColor>(AppTheme::txtPrimary(this)) : std::nullopt);
    _preview->setColor(editing ? std::nullopt : std::optional<QColor>(AppTheme::txtPrimary(this)));
    update();
}

void ViewModeToggle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::subtleOverlay(this, 0.06));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
    const bool editing = _viewMode && _viewMode->value() == ArtifactViewMode::edit;
    const QWidget* chip = editing ? static_cast<QWidget*>(_edit) : static_cast<QWidget*>(_preview);
    // The paper colour stands out from the track in the light theme; over
    // the dark one it is lifted and outlined so the selection reads.
    const QRectF face = QRectF(chip->geometry()).adjusted(1.5, 1.5, -1.5, -1.5);
    const bool dark = AppTheme::isDark(this);
    p.setBrush(dark ? AppTheme::withAlpha(QColor(AppTheme::veilInk), 0.14) : AppTheme::documentCanvas(this));
    p.setPen(
        QPen(dark ? AppTheme::withAlpha(QColor(AppTheme::veilInk), 0.22) : AppTheme::bdrHairline(this), 1));
    p.drawRoundedRect(face, 6, 6);
}

// ---- Header --------------------------------------------------------------

ArtifactPanelHeader::ArtifactPanelHeader(ArtifactPanelController& controller,
    ArtifactViewModeController* viewMode, ArtifactPanelServices services, QWidget* parent)
    : QWidget(parent)
    , _controller(controller)
    , _viewMode(viewMode)
    , _services(std::move(services))
{
    Zoom::setFixedHeight(this, kHeaderHeight);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    _loadingRow = new QWidget(this);
    auto* loading = new QHBoxLayout(_loadingRow);
    Zoom::setMargins(_loadingRow, loading, 12, 0, 8, 0);
    Zoom::setSpacing(_loadingRow, loading, 8);
    auto* loadingGlyph = new GlyphIdentity(_services, _loadingRow);
    loadingGlyph->setOpen({}, {}, std::nullopt, int(KitIcon::fileText));
    loadingGlyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    loading->addWidget(loadingGlyph);
    _loadingTitle = new QLabel(_loadingRow);
    _loadingTitle->setTextFormat(Qt::PlainText);
    _loadingTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _loadingTitle->setFont(AppTheme::text(this, TextRole::labelLarge).font);
    loading->addWidget(_loadingTitle, 1);
    auto* loadingClose = new PanelIconButton(KitIcon::close, QStringLiteral("Close"), 20, _loadingRow);
    loadingClose->setAction([this] { _controller.close(); });
    loading->addWidget(loadingClose);
    outer->addWidget(_loadingRow);

    _fullRow = new QWidget(this);
    _row = new QHBoxLayout(_fullRow);
    Zoom::setMargins(_fullRow, _row, 8, 0, 8, 0);
    Zoom::setSpacing(_fullRow, _row, 2);
    _glyph = new GlyphIdentity(_services, _fullRow);
    _row->addWidget(_glyph);
    _dirtyDot = new DirtyDot(_fullRow);
    _row->addWidget(_dirtyDot);
    _leading = new QWidget(_fullRow);
    auto* leadingRow = new QHBoxLayout(_leading);
    leadingRow->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_leading, leadingRow, 2);
    _row->addWidget(_leading);
    _row->addStretch(1);
    _toggle = new ViewModeToggle(viewMode, _fullRow);
    _row->addWidget(_toggle);
    _toggleDivider = new PanelChromeDivider(_fullRow);
    _row->addWidget(_toggleDivider);
    _copy = new PanelIconButton(KitIcon::copy, QStringLiteral("Copy"), kIcon, _fullRow);
    _copy->setAction([this] { pressCopy(); });
    _row->addWidget(_copy);
    _versions = new PreviousVersionsButton(controller, _services, kIcon, _fullRow);
    _row->addWidget(_versions);
    _saveSlot = new QWidget(_fullRow);
    auto* saveRow = new QHBoxLayout(_saveSlot);
    saveRow->setContentsMargins(0, 0, 0, 0);
    _save = new PanelIconButton(PanelGlyphs::save, QString(), kIcon, _saveSlot);
    _saveBusy = new PanelBusyIndicator(_saveSlot);
    saveRow->addWidget(_save);
    saveRow->addWidget(_saveBusy);
    _row->addWidget(_saveSlot);
    _download = new DownloadButton(controller, _fullRow);
    _row->addWidget(_download);
    _kebabDivider = new PanelChromeDivider(_fullRow);
    _row->addWidget(_kebabDivider);
    _kebab = new KebabMenu(controller, _services, _fullRow);
    _row->addWidget(_kebab);
    _studio = new OpenStudioAction(controller, _services, _fullRow);
    _row->addWidget(_studio);
    _trailing = new QWidget(_fullRow);
    auto* trailingRow = new QHBoxLayout(_trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_trailing, trailingRow, 2);
    _row->addWidget(_trailing);
    _closeDivider = new PanelChromeDivider(_fullRow);
    _row->addWidget(_closeDivider);
    _closeGap = new QWidget(_fullRow);
    Zoom::setFixedWidth(_closeGap, 4);
    _row->addWidget(_closeGap);
    auto* close = new PanelIconButton(KitIcon::close, QStringLiteral("Close"), kIcon, _fullRow);
    close->setAction([this] { _controller.close(); });
    _row->addWidget(close);
    outer->addWidget(_fullRow);
    refresh();
}

bool ArtifactPanelHeader::canSave(const ArtifactPanelController& controller)
{
    const auto& current = controller.current();
    const auto session = controller.editSession();
    return current && current->canSaveToSource() && session && session->leaseToken && !session->lockedMessage;
}

QString ArtifactPanelHeader::saveLabel(const ArtifactPanelController& controller)
{
    const auto& current = controller.current();
    const EditableArtifact* editable = current ? current->editable() : nullptr;
    const bool dirty = editable && editable->isDirty();
    const auto session = controller.editSession();
    if (canSave(controller))
        return dirty ? QStringLiteral("Save") : QStringLiteral("Nothing to save");
    const bool saveable = current && current->canSaveToSource();
    if (saveable && session && session->lockedMessage)
        return QStringLiteral("Locked by another editor");
    if (saveable && session && !session->leaseSettled)
        return QStringLiteral("Preparing to edit");
    return QStringLiteral("Saved copy only");
}

void ArtifactPanelHeader::refresh()
{
    const auto& current = _controller.current();
    if (!current) {
        _fullRow->hide();
        const bool loading = _controller.isLoading() || _controller.loadError();
        _loadingRow->setVisible(loading);
        const QString title
            = _controller.loadingTitle().isEmpty() ? QStringLiteral("Document") : _controller.loadingTitle();
        _loadingTitle->setText(panel_text::prettifyFileName(title));
        _loadingTitle->setToolTip(title);
        return;
    }
    _loadingRow->hide();
    _fullRow->show();
    const std::optional<DocumentFormat> format = current->formatHint;
    EditableArtifact* editable = current->editable();
    const bool dirty = editable && editable->isDirty();
    const bool markdown = format == DocumentFormat::markdown;
    const bool csv = format == DocumentFormat::csv;
    std::optional<QString> link;
    if (const auto* url = std::get_if<UrlSource>(&current->source))
        link = url->url;
    _glyph->setOpen(current->id, current->title, link, int(PanelGlyphs::forFormat(format)));
    _dirtyDot->setVisible(dirty);
    _toggle->setVisible(markdown);
    _toggleDivider->setVisible(markdown);
    _copy->setVisible(markdown || csv);
    const bool versioned = format != DocumentFormat::deck && format != DocumentFormat::magazine;
    if (versioned)
        _versions->setDocument(current->backendArtifactId, _controller.activeConversationId());
    else
        _versions->hide();
    _saveSlot->setVisible(editable != nullptr);
    const bool saving = _controller.isSaving();
    const bool enabled = canSave(_controller) && dirty;
    _save->setVisible(!saving);
    _saveBusy->setVisible(saving);
    _save->setToolTip(saveLabel(_controller));
    _save->setAction(enabled ? std::function<void()>([this] { pressSave(); }) : std::function<void()>());
    _save->setColor(enabled ? std::optional<QColor>(QColor(AppTheme::accent)) : std::nullopt);
    _download->refresh();
    _kebabDivider->setVisible(editable != nullptr);
    _kebab->setVisible(editable != nullptr);
    _kebab->refresh();
    if (markdown) {
        _studio->setDocument(
            qobject_cast<MarkdownBuffer*>(current->artifact.data()), current->backendArtifactId);
    } else {
        _studio->setDocument(nullptr, std::nullopt);
    }
    rebuildExtensions();
    const bool divider = markdown || csv || editable != nullptr || _trailing->isVisible();
    _closeDivider->setVisible(divider);
    _closeGap->setVisible(!divider);
    debugPrint(QStringLiteral("[Header#ctrl") + QString::number(quintptr(&_controller), 16)
        + QStringLiteral("] ")
        + QString::fromLatin1(current->artifact ? current->artifact->metaObject()->className() : "none")
        + QStringLiteral(" dirty=") + (dirty ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(" editable=") + (editable ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(" save=") + saveLabel(_controller));
}

void ArtifactPanelHeader::rebuildExtensions()
{
    const auto& current = _controller.current();
    Artifact* artifact = current ? current->artifact.data() : nullptr;
    if (_extensionsBuilt && artifact == _extensionsFor)
        return;
    _extensionsBuilt = true;
    _extensionsFor = artifact;
    for (QWidget* holder : { _leading, _trailing }) {
        const QList<QWidget*> children = holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : children)
            child->deleteLater();
    }
    bool anyLeading = false;
    bool anyTrailing = false;
    if (artifact) {
        for (const auto& factory :
            artifact_panel::headerActionFactories(artifact_panel::HeaderPlacement::leading)) {
            if (QWidget* w = factory(_controller, _leading)) {
                _leading->layout()->addWidget(w);
                anyLeading = true;
            }
        }
        for (const auto& factory :
            artifact_panel::headerActionFactories(artifact_panel::HeaderPlacement::trailing)) {
            if (QWidget* w = factory(_controller, _trailing)) {
                _trailing->layout()->addWidget(w);
                anyTrailing = true;
            }
        }
    }
    _leading->setVisible(anyLeading);
    _trailing->setVisible(anyTrailing);
}

bool ArtifactPanelHeader::isLoadingHeader() const
{
    return !_loadingRow->isHidden();
}

QString ArtifactPanelHeader::loadingTitle() const
{
    return _loadingTitle->text();
}

QStringList ArtifactPanelHeader::visibleActions() const
{
    QStringList names;
    const auto add = [&](QWidget* w, const QString& name) {
        if (!w->isHidden())
            names << name;
    };
    add(_dirtyDot, QStringLiteral("dirty"));
    add(_toggle, QStringLiteral("viewMode"));
    add(_copy, QStringLiteral("copy"));
    add(_versions, QStringLiteral("versions"));
    add(_saveSlot, QStringLiteral("save"));
    add(_download, QStringLiteral("download"));
    add(_kebab, QStringLiteral("more"));
    add(_studio, QStringLiteral("studio"));
    add(_trailing, QStringLiteral("extra"));
    add(_closeDivider, QStringLiteral("divider"));
    add(_closeGap, QStringLiteral("gap"));
    return names;
}

void ArtifactPanelHeader::pressCopy()
{
    const auto& current = _controller.current();
    if (!current)
        return;
    EditableArtifact* editable = current->editable();
    if (!editable)
        return;
    if (auto* markdown = qobject_cast<MarkdownBuffer*>(editable))
        _services.copy(markdown->rawMarkdown());
    else
        _services.copy(QString::fromUtf8(editable->serialize()));
    showSuccess(this, QStringLiteral("Copied"));
}

void ArtifactPanelHeader::pressSave()
{
    runDetached(save());
}

QCoro::Task<> ArtifactPanelHeader::save()
{
    QPointer<ArtifactPanelHeader> self(this);
    ArtifactPanelController* controller = &_controller;
    try {
        co_await controller->saveToSource();
    } catch (const StaleDocumentException& stale) {
        if (self)
            showInfo(self, stale.message());
    } catch (const std::exception& error) {
        if (self)
            showError(self, QStringLiteral("Could not save"), friendlyErrorMessage(error));
    }
}

void ArtifactPanelHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bgSecondary(this));
    p.setPen(QPen(AppTheme::bdrHairline(this), 1));
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}
