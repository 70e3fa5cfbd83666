#include "ui/artifact_panel/header_actions.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/json.h"
#include "base/url_utils.h"
#include "data/artifacts/artifact_io.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/xlsx_buffer.h"
#include "net/error_translator.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/artifact_panel/panel_glyphs.h"
#include "ui/artifact_panel/panel_text_rules.h"
#include "ui/kit/overlays/toast.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QHBoxLayout>
#include <QStackedLayout>

namespace {
constexpr qreal kHeaderIcon = 18;
constexpr int kDownloadMenuWidth = 200;

QString errorText(const std::exception& error)
{
    return friendlyErrorMessage(error);
}
} // namespace

// ---- BusySwappable -------------------------------------------------------

BusySwappable::BusySwappable(QWidget* parent)
    : QWidget(parent)
    , _stack(new QStackedLayout(this))
    , _spinner(new PanelBusyIndicator(this))
{
    _stack->setContentsMargins(0, 0, 0, 0);
    _stack->addWidget(_spinner);
    setFixedSize(PanelIconButton::footprint, PanelIconButton::footprint);
}

void BusySwappable::place(QWidget* control)
{
    _stack->addWidget(control);
    _stack->setCurrentWidget(control);
}

void BusySwappable::setBusy(bool busy)
{
    _busy = busy;
    _stack->setCurrentIndex(busy ? 0 : 1);
}

// ---- Previous versions ---------------------------------------------------

PreviousVersionsButton::PreviousVersionsButton(
    ArtifactPanelController& controller, ArtifactPanelServices services, qreal iconSize, QWidget* parent)
    : QWidget(parent)
    , _controller(controller)
    , _services(std::move(services))
    , _button(new PanelIconButton(PanelGlyphs::history, QStringLiteral("Previous versions"), iconSize, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_button);
    _button->setAction([this] { press(); });
    hide();
}

PreviousVersionsButton::~PreviousVersionsButton()
{
    _menu.dismiss();
}

void PreviousVersionsButton::setDocument(
    const std::optional<QString>& backendArtifactId, const std::optional<QString>& openedFromConversationId)
{
    _conversationId = openedFromConversationId;
    if (backendArtifactId == _backendId && !_versions.isIdle())
        return;
    _backendId = backendArtifactId;
    _versions.reset();
    hide();
    const LoadState::Ticket ticket = _versions.begin();
    if (_backendId)
        runDetached(load(*_backendId, ticket));
    else
        _versions.set({});
}

QCoro::Task<> PreviousVersionsButton::load(QString id, LoadState::Ticket ticket)
{
    QPointer<PreviousVersionsButton> self(this);
    const QList<BoundArtifact> versions = co_await _services.versions(_controller, id);
    if (!self || !_versions.isCurrent(ticket))
        co_return;
    _versions.set(versions);
    setVisible(versions.size() >= 2);
}

QList<std::pair<QString, bool>> PreviousVersionsButton::menuEntries() const
{
    QList<std::pair<QString, bool>> entries;
    const QList<BoundArtifact>& listed = versions();
    const int count = int(listed.size());
    for (int i = 0; i < count; ++i) {
        const BoundArtifact& version = listed.at(count - 1 - i);
        const bool current = _backendId && version.artifactId == *_backendId;
        entries << std::make_pair(QStringLiteral("Version ") + QString::number(count - i)
                + (current ? QStringLiteral(" (current)") : QString()),
            current);
    }
    return entries;
}

void PreviousVersionsButton::press()
{
    if (!_menu.isClosed()) {
        _menu.dismiss();
        _menu = {};
        return;
    }
    QList<ElegantPopupItem<int>> items;
    const QList<std::pair<QString, bool>> entries = menuEntries();
    for (int i = 0; i < entries.size(); ++i) {
        ElegantPopupItem<int> item;
        item.value = int(versions().size()) - 1 - i;
        item.label = entries.at(i).first;
        item.icon = PanelGlyphs::history;
        item.selected = entries.at(i).second;
        items << item;
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    QPointer<PreviousVersionsButton> self(this);
    _menu = showElegantPopup<int>(
        _button, items,
        [self](const int& index) {
            if (!self || index < 0 || index >= self->versions().size())
                return;
            self->_menu = {};
            self->choose(self->versions().at(index));
        },
        options);
}

void PreviousVersionsButton::choose(const BoundArtifact& version)
{
    runDetached(_controller.openFromBoundArtifact(version, _conversationId));
}

// ---- Open in studio ------------------------------------------------------

OpenStudioAction::OpenStudioAction(
    ArtifactPanelController& controller, ArtifactPanelServices services, QWidget* parent)
    : QWidget(parent)
    , _controller(controller)
    , _services(std::move(services))
    , _button(new PanelIconButton(PanelGlyphs::studio, QStringLiteral("Open studio"), kHeaderIcon, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_button);
    _button->setAction([this] { press(); });
    hide();
}

void OpenStudioAction::setDocument(MarkdownBuffer* buffer, const std::optional<QString>& backendArtifactId)
{
    if (buffer != _buffer || backendArtifactId != _resolvedFor) {
        _resolvedFor.reset();
        _projectId.reset();
    }
    _buffer = buffer;
    _backendId = backendArtifactId;
    sync();
    // The record tells whether it is a manuscript (unless the opener said)
    // and, for one, its project.
    if (!_buffer || !_backendId || _buffer->isManuscript() == false || _resolvedFor == _backendId)
        return;
    _resolvedFor = _backendId;
    runDetached(resolve(_buffer, *_backendId));
}

QCoro::Task<> OpenStudioAction::resolve(QPointer<MarkdownBuffer> buffer, QString id)
{
    QPointer<OpenStudioAction> self(this);
    try {
        const std::optional<Document> document = co_await _services.document(_controller, id);
        if (!self || !buffer)
            co_return;
        if (document && document->metadata && self->_backendId == id) {
            const std::optional<QString> project = json::lenientString(*document->metadata, "projectId");
            if (project && !project->trimmed().isEmpty())
                _projectId = project->trimmed();
        }
        if (!buffer->isManuscript()) {
            bool manuscript = false;
            if (document && document->metadata && document->metadata->is_object()) {
                const auto it = document->metadata->find("manuscript");
                manuscript = it != document->metadata->end() && it->is_boolean() && it->get<bool>();
            }
            buffer->markManuscript(manuscript);
        }
        sync();
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[OpenStudioAction] manuscript-stamp resolve failed: ")
            + QString::fromUtf8(error.what()));
    }
}

void OpenStudioAction::sync()
{
    setVisible(_buffer && _buffer->isManuscript().value_or(false));
}

void OpenStudioAction::press()
{
    if (!_backendId)
        return;
    ManuscriptOpenPayload payload;
    payload.documentId = *_backendId;
    if (_controller.current())
        payload.openItemId = _controller.current()->id;
    if (_projectId)
        payload.projectId = *_projectId;
    _services.push(QStringLiteral("/documents/manuscript/") + url_utils::pathSegment(*_backendId)
            + QStringLiteral("/editor"),
        payload);
}

// ---- Download ------------------------------------------------------------

DownloadButton::DownloadButton(ArtifactPanelController& controller, QWidget* parent)
    : BusySwappable(parent)
    , _controller(controller)
    , _button(new PanelIconButton(KitIcon::download, QStringLiteral("Download"), kHeaderIcon, this))
{
    place(_button);
    refresh();
}

DownloadButton::~DownloadButton()
{
    _popup.dismiss();
}

void DownloadButton::refresh()
{
    setBusy(_controller.isConverting());
    if (_controller.isSaving())
        _button->setAction({});
    else
        _button->setAction([this] { press(); });
}

bool DownloadButton::hasMenu() const
{
    const auto& current = _controller.current();
    return current
        && (current->formatHint == DocumentFormat::markdown || current->formatHint == DocumentFormat::csv);
}

QList<std::pair<QString, DownloadButton::Target>> DownloadButton::menuEntries() const
{
    const auto& current = _controller.current();
    if (!current)
        return {};
    if (current->formatHint == DocumentFormat::markdown)
        return { { QStringLiteral("Markdown (.md)"), Target::native },
            { QStringLiteral("PDF (.pdf)"), Target::pdf }, { QStringLiteral("Word (.docx)"), Target::docx } };
    if (current->formatHint == DocumentFormat::csv)
        return { { QStringLiteral("CSV (.csv)"), Target::native },
            { QStringLiteral("Markdown (.md)"), Target::markdown } };
    return {};
}

void DownloadButton::press()
{
    if (!hasMenu()) {
        handle(Target::native);
        return;
    }
    if (!_popup.isClosed()) {
        _popup.dismiss();
        _popup = {};
        return;
    }
    QList<ElegantPopupItem<int>> items;
    const auto entries = menuEntries();
    const bool csv = _controller.current() && _controller.current()->formatHint == DocumentFormat::csv;
    for (const auto& [label, target] : entries) {
        ElegantPopupItem<int> item;
        item.value = int(target);
        item.label = label;
        item.icon = csv && target == Target::native ? PanelGlyphs::table : KitIcon::fileText;
        items << item;
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.menuWidth = kDownloadMenuWidth;
    QPointer<DownloadButton> self(this);
    _popup = showElegantPopup<int>(
        _button, items,
        [self](const int& target) {
            if (!self)
                return;
            self->_popup = {};
            self->handle(static_cast<Target>(target));
        },
        options);
}

void DownloadButton::handle(Target target)
{
    switch (target) {
    case Target::native:
        debugPrint(QStringLiteral("[SaveAs] download tapped"));
        runDetached(exportAs(std::nullopt));
        break;
    case Target::markdown:
        runDetached(exportAs(int(DocumentFormat::markdown)));
        break;
    case Target::pdf:
    case Target::docx: {
        const QString word = target == Target::pdf ? QStringLiteral("pdf") : QStringLiteral("docx");
        QPointer<DownloadButton> self(this);
        runDetached([](QPointer<DownloadButton> button, ArtifactPanelController* controller,
                        QString kind) -> QCoro::Task<> {
            try {
                const bool saved = co_await controller->exportMarkdownConverted(kind);
                if (button && saved)
                    showSuccess(button, QStringLiteral("Saved"));
            } catch (const std::exception& error) {
                debugPrint(QStringLiteral("[DownloadAs] ") + kind + QStringLiteral(" failed: ")
                    + QString::fromUtf8(error.what()));
                if (button)
                    showError(button,
                        kind == QLatin1String("pdf")
                            ? QStringLiteral("Couldn't prepare the PDF just now")
                            : QStringLiteral("Couldn't prepare the Word file just now"));
            }
        }(self, &_controller, word));
        break;
    }
    }
}

QCoro::Task<> DownloadButton::exportAs(std::optional<int> format)
{
    QPointer<DownloadButton> self(this);
    ArtifactPanelController* controller = &_controller;
    try {
        std::optional<DocumentFormat> target;
        if (format)
            target = static_cast<DocumentFormat>(*format);
        const bool saved = co_await controller->exportAs(target);
        debugPrint(QStringLiteral("[SaveAs] export returned"));
        if (self && saved)
            showSuccess(self, QStringLiteral("Saved"));
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[SaveAs] export failed: ") + QString::fromUtf8(typeid(error).name())
            + QStringLiteral(" ") + QString::fromUtf8(error.what()));
        if (self)
            showError(self, QStringLiteral("Could not export"), errorText(error));
    }
}

// ---- More ----------------------------------------------------------------

KebabMenu::KebabMenu(ArtifactPanelController& controller, ArtifactPanelServices services, QWidget* parent)
    : BusySwappable(parent)
    , _controller(controller)
    , _services(std::move(services))
    , _button(new PanelIconButton(KitIcon::ellipsis, QStringLiteral("More"), kHeaderIcon, this))
{
    place(_button);
    _button->setAction([this] { press(); });
    refresh();
}

KebabMenu::~KebabMenu()
{
    _popup.dismiss();
}

void KebabMenu::refresh()
{
    setBusy(_controller.isConverting() || _adding);
}

bool KebabMenu::shouldOfferAddToConversation() const
{
    const auto& current = _controller.current();
    const auto& active = _controller.activeConversationId();
    return active && current && current->editable() && current->openedFromConversationId != active
        && !_controller.currentIsBoundToActiveConversation();
}

QList<std::pair<QString, KebabMenu::Action>> KebabMenu::entries() const
{
    QList<std::pair<QString, Action>> list;
    const auto& current = _controller.current();
    if (!current)
        return list;
    if (shouldOfferAddToConversation())
        list << std::make_pair(current->backendArtifactId ? QStringLiteral("Add to conversation")
                                                          : QStringLiteral("Save and add to conversation"),
            Action::addToConversation);
    list << std::make_pair(QStringLiteral("Save as new document"), Action::saveAsNew);
    if (auto* workbook = qobject_cast<XlsxBuffer*>(current->artifact.data());
        workbook && current->formatHint == DocumentFormat::xlsx && workbook->activeSheetName())
        list << std::make_pair(
            QStringLiteral("Export “") + *workbook->activeSheetName() + QStringLiteral("” as CSV"),
            Action::exportSheetAsCsv);
    if (EditableArtifact* editable = current->editable(); editable && editable->isDirty())
        list << std::make_pair(QStringLiteral("Discard changes"), Action::discard);
    return list;
}

void KebabMenu::press()
{
    if (!_popup.isClosed()) {
        _popup.dismiss();
        _popup = {};
        return;
    }
    const auto list = entries();
    if (list.isEmpty())
        return;
    QList<ElegantPopupItem<int>> items;
    for (const auto& [label, action] : list) {
        ElegantPopupItem<int> item;
        item.value = int(action);
        item.label = label;
        switch (action) {
        case Action::addToConversation:
            item.icon = KitIcon::messageSquarePlus;
            break;
        case Action::saveAsNew:
            item.icon = PanelGlyphs::library;
            break;
        case Action::exportSheetAsCsv:
            item.icon = PanelGlyphs::table;
            break;
        case Action::discard:
            item.icon = PanelGlyphs::undo;
            item.destructive = true;
            break;
        }
        items << item;
    }
    QPointer<KebabMenu> self(this);
    _popup = showElegantPopup<int>(_button, items, [self](const int& action) {
        if (!self)
            return;
        self->_popup = {};
        self->handle(static_cast<Action>(action));
    });
}

void KebabMenu::handle(Action action)
{
    switch (action) {
    case Action::addToConversation:
        runDetached(addToConversation());
        break;
    case Action::saveAsNew:
        runDetached(saveAsNew());
        break;
    case Action::exportSheetAsCsv: {
        const auto& current = _controller.current();
        auto* workbook = current ? qobject_cast<XlsxBuffer*>(current->artifact.data()) : nullptr;
        if (!workbook || !workbook->activeSheetName())
            return;
        const QString sheet = *workbook->activeSheetName();
        const QString name = panel_text::withoutLastExtension(current->title) + QStringLiteral(" - ") + sheet
            + QStringLiteral(".csv");
        // A large sheet takes a while to write and read back: both run off
        // this thread, on a copy of the rows.
        std::function<QByteArray()> csv
            = [rows = workbook->rowsOf(sheet)] { return XlsxBuffer::csvOf(rows); };
        runDetached(_controller.openTableOffThread(std::move(csv), name));
        break;
    }
    case Action::discard:
        runDetached(_controller.discardChanges());
        break;
    }
}

QCoro::Task<> KebabMenu::saveAsNew()
{
    QPointer<KebabMenu> self(this);
    ArtifactPanelController* controller = &_controller;
    try {
        const QString name = co_await controller->saveAsNewDocument();
        if (self)
            showSuccess(self, QStringLiteral("Saved as new document"),
                name + QStringLiteral(" was added to your library."));
    } catch (const std::exception& error) {
        if (self)
            showError(self, QStringLiteral("Could not save a copy"), errorText(error));
    }
}

QCoro::Task<> KebabMenu::addToConversation()
{
    QPointer<KebabMenu> self(this);
    ArtifactPanelController* controller = &_controller;
    const std::optional<QString> conversation = controller->activeConversationId();
    if (!conversation || !controller->current())
        co_return;
    const OpenArtifact item = *controller->current();
    if (!item.backendArtifactId) {
        const bool yes = co_await _services.askSnapshot(this);
        if (!yes || !self)
            co_return;
    }
    _adding = true;
    refresh();
    try {
        QString id;
        if (item.backendArtifactId)
            id = *item.backendArtifactId;
        else
            id = co_await controller->uploadSnapshot();
        if (!self)
            co_return;
        BoundArtifact bound;
        bound.artifactId = id;
        bound.kind = item.artifact ? item.artifact->kind() : QString();
        bound.fileName = item.title;
        bound.role = BoundArtifactRole::referenced;
        bound.summary = item.summary;
        if (const auto* url = std::get_if<UrlSource>(&item.source))
            bound.downloadUrl = url->url;
        // Success is shown only once the server took the binding.
        const bool accepted = co_await controller->bindToConversationConfirmed(*conversation, bound);
        if (!self)
            co_return;
        if (!accepted)
            throw ArtifactIOError(QStringLiteral("The conversation did not take the file."));
        showSuccess(
            self, QStringLiteral("Added to conversation"), item.title + QStringLiteral(" is now in scope."));
    } catch (const std::exception& error) {
        if (self)
            showError(self, QStringLiteral("Could not add to conversation"), errorText(error));
    }
    if (self) {
        _adding = false;
        refresh();
    }
}
