#include "features/connections/accounts_connections_page.h"

#include "data/connections/connection_health_copy.h"
#include "shell/app_scaffold.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

CleanButton* accountsActionButton(const QString& text, CleanButtonVariant variant, QWidget* parent)
{
    auto* button = new CleanButton(text, variant, parent);
    button->setObjectName(
        QStringLiteral("accounts-action-") + text.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
    return button;
}

// The card that holds a section's rows, under its caption.
ElegantCard* accountsPanelOf(const QWidget* frame)
{
    return frame->findChild<ElegantCard*>(QStringLiteral("accounts-panel"), Qt::FindDirectChildrenOnly);
}

} // namespace

AccountsEntryRow::AccountsEntryRow(
    ConnectorCatalogEntry entry, AccountsConnectionsViewModel* vm, QWidget* parent)
    : QWidget(parent)
    , _entry(std::move(entry))
    , _vm(vm)
{
    setObjectName(QStringLiteral("accounts-entry-") + AccountsConnectionsViewModel::connectKeyOf(_entry));
    auto* line = new QHBoxLayout(this);
    Zoom::setMargins(this, line, 16, 12, 16, 12);
    Zoom::setSpacing(this, line, 12);
    auto* texts = new QVBoxLayout;
    Zoom::setSpacing(this, texts, 2);
    _title = new KitLabel(_entry.title, KitText::subtitle, ink(&AppTheme::txtPrimary), this);
    _subtitle = new KitLabel(_entry.subtitle, KitText::small, ink(&AppTheme::txtSecondary), this);
    _attention = new KitLabel(QStringLiteral("One step left to finish connecting."), KitText::small,
        fixedInk(AppTheme::accent), this);
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    texts->addWidget(_attention);
    line->addLayout(texts, 1);
    _busy = new CircularLoader(this);
    _finish = accountsActionButton(QStringLiteral("Finish setup"), CleanButtonVariant::primary, this);
    _connect = accountsActionButton(QStringLiteral("Connect"), CleanButtonVariant::primary, this);
    _reconnect = accountsActionButton(QStringLiteral("Reconnect"), CleanButtonVariant::outline, this);
    _disconnect = accountsActionButton(QStringLiteral("Disconnect"), CleanButtonVariant::ghost, this);
    for (QWidget* w :
        { static_cast<QWidget*>(_busy), static_cast<QWidget*>(_finish), static_cast<QWidget*>(_connect),
            static_cast<QWidget*>(_reconnect), static_cast<QWidget*>(_disconnect) })
        line->addWidget(w, 0, Qt::AlignVCenter);

    QPointer<AccountsConnectionsViewModel> model(vm);
    const ConnectorCatalogEntry e = _entry;
    const auto runConnect = [model, e] {
        if (!model)
            return;
        if (e.platform)
            model->connectPlatform(*e.platform);
        else
            model->connectProduct(e.provider.value_or(QString()), e.product);
    };
    connect(_connect, &CleanButton::activated, this, runConnect);
    connect(_reconnect, &CleanButton::activated, this, runConnect);
    connect(_finish, &CleanButton::activated, this, [model, e, runConnect] {
        if (!model)
            return;
        if (model->actionFor(e) == AccountsConnectionsViewModel::CardAction::finishSetupPicker)
            model->finishSetup(e.provider.value_or(QString()), e.product.value_or(QString()));
        else
            runConnect();
    });
    connect(_disconnect, &CleanButton::activated, this, [model, e] {
        if (!model)
            return;
        if (e.product)
            model->confirmDisconnectProduct(*e.product);
        else if (e.platform)
            model->confirmDisconnect(*e.platform);
    });
    render();
}

void AccountsEntryRow::render()
{
    using Action = AccountsConnectionsViewModel::CardAction;
    const Action action = _vm->actionFor(_entry);
    const bool busy = _vm->state().connectingKey == AccountsConnectionsViewModel::connectKeyOf(_entry);
    const std::optional<ProductConnection> status
        = _entry.product ? _vm->productStatus(*_entry.product) : std::nullopt;
    QString subtitle = _entry.subtitle;
    if (status && status->connected && status->accountCount > 0)
        subtitle += QStringLiteral(" (") + QString::number(status->accountCount) + QLatin1Char(')');
    _subtitle->setText(subtitle);
    _attention->setVisible(status && status->status == QLatin1String("needs_attention"));
    _busy->setVisible(busy && action != Action::none);
    const bool actions = !busy && action != Action::none;
    _connect->setVisible(actions && action == Action::connect);
    _reconnect->setVisible(actions && action == Action::reconnectOrDisconnect);
    _disconnect->setVisible(actions && action == Action::reconnectOrDisconnect);
    _finish->setVisible(
        actions && (action == Action::finishSetupPicker || action == Action::finishSetupConnect));
}

AccountsConnectionsPage::AccountsConnectionsPage(ConnectionsServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new AccountsConnectionsViewModel(services.orDefaultsFor(this), this))
    , _search(new KitTextController(this))
{
    setObjectName(QStringLiteral("accounts-connections-page"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(body, column, 16, 8, 16, 32);
    Zoom::setSpacing(body, column, 16);
    column->addWidget(new KitLabel(
        QStringLiteral("Connected Accounts"), KitText::heading, ink(&AppTheme::txtPrimary), body));
    column->addWidget(
        new KitLabel(QStringLiteral("Link your social media and external accounts to enhance your "
                                    "experience"),
            KitText::small, ink(&AppTheme::txtSecondary), body));
    _issues = new QWidget(body);
    _issuesLayout = new QVBoxLayout(_issues);
    _issuesLayout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_issues, _issuesLayout, 8);
    column->addWidget(_issues);
    _loading = new CircularLoader(body);
    _loading->setColour(QColor::fromRgba(AppTheme::accent));
    column->addWidget(_loading, 0, Qt::AlignHCenter);

    ElegantListControls::Settings settings;
    settings.embedded = true;
    settings.wideBreakpoint = 800;
    settings.searchController = _search;
    settings.searchHint = QStringLiteral("Search connectors");
    _controls = new ElegantListControls(settings, body);
    column->addWidget(_controls);

    _catalogue = new QWidget(body);
    _catalogueLayout = new QVBoxLayout(_catalogue);
    _catalogueLayout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_catalogue, _catalogueLayout, 20);
    column->addWidget(_catalogue);

    auto* clear = new CleanButton(QStringLiteral("Clear filters"), CleanButtonVariant::outline);
    _empty = new ElegantEmptyState(ElegantEmptyState::Content { QStringLiteral("Nothing matches"),
                                       QStringLiteral("Clear the search or filters.") },
        clear, body);
    column->addWidget(_empty);
    column->addStretch(1);

    for (const ConnectorCatalogEntry& entry : connector_catalog::entries())
        if (entry.enabled)
            _rows.append(new AccountsEntryRow(entry, _vm, _catalogue));

    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    auto* scaffold = new AppScaffold(QStringLiteral("Accounts & Connections"), body, options, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    QPointer<AccountsConnectionsViewModel> model(_vm);
    connect(clear, &CleanButton::activated, this, [this] {
        _vm->clearListControls();
        _search->clear();
    });
    connect(_search, &KitTextController::textChanged, this, [model](const QString& text) {
        if (model)
            model->setSearch(text);
    });
    connect(_vm, &AccountsConnectionsViewModel::changed, this, &AccountsConnectionsPage::render);
    _vm->open();
    render();
}

QList<AccountsEntryRow*> AccountsConnectionsPage::visibleRows() const
{
    QList<AccountsEntryRow*> out;
    for (const QString& key : _vm->state().viewMode == QLatin1String("provider")
            ? connector_catalog::vendorOrder()
            : connector_catalog::areaOrder()) {
        const QWidget* frame = _sectionFrames.value(_vm->state().viewMode + QLatin1Char(':') + key);
        if (!frame || frame->isHidden())
            continue;
        const QVBoxLayout* layout = accountsPanelOf(frame)->bodyLayout();
        for (int i = 0; i < layout->count(); ++i)
            if (auto* row = qobject_cast<AccountsEntryRow*>(layout->itemAt(i)->widget());
                row && !row->isHidden())
                out.append(row);
    }
    return out;
}

AccountsEntryRow* AccountsConnectionsPage::rowFor(const QString& title) const
{
    for (AccountsEntryRow* row : _rows)
        if (row->entry().title == title)
            return row;
    return nullptr;
}

void AccountsConnectionsPage::render()
{
    const AccountsConnectionsState& s = _vm->state();
    if (_search->text() != s.search)
        _search->setText(s.search);
    _loading->setVisible(s.loading);
    _controls->setVisible(!s.loading);
    renderIssues();
    renderControls();
    renderCatalogue();
}

void AccountsConnectionsPage::renderControls()
{
    const AccountsConnectionsState& s = _vm->state();
    QPointer<AccountsConnectionsViewModel> model(_vm);
    const auto optionalText = [](const QVariant& value) {
        return value.isValid() && !value.toString().isEmpty() ? std::optional<QString>(value.toString())
                                                              : std::nullopt;
    };
    ListControlsDropdown status;
    status.label = s.statusFilter == QLatin1String("connected") ? QStringLiteral("Connected only")
                                                                : QStringLiteral("Any status");
    status.options = { { QStringLiteral("all"), QStringLiteral("Any status"), KitIcon::none,
                           s.statusFilter == QLatin1String("all") },
        { QStringLiteral("connected"), QStringLiteral("Connected only"), KitIcon::none,
            s.statusFilter == QLatin1String("connected") } };
    status.onSelected = [model, optionalText](const QVariant& v) {
        if (model)
            model->setStatusFilter(optionalText(v));
    };
    ListControlsDropdown area;
    area.label = s.areaFilter ? connector_catalog::areaLabel(*s.areaFilter) : QStringLiteral("All areas");
    area.options.append({ QVariant(), QStringLiteral("All areas"), KitIcon::none, !s.areaFilter });
    for (const QString& key : connector_catalog::areaOrder()) {
        const QString label = connector_catalog::areaLabel(key);
        area.options.append({ key, label.isEmpty() ? key : label, KitIcon::none, s.areaFilter == key });
    }
    area.onSelected = [model, optionalText](const QVariant& v) {
        if (model)
            model->setAreaFilter(optionalText(v));
    };
    ListControlsDropdown vendor;
    vendor.label
        = s.vendorFilter ? connector_catalog::vendorLabel(*s.vendorFilter) : QStringLiteral("All vendors");
    vendor.options.append({ QVariant(), QStringLiteral("All vendors"), KitIcon::none, !s.vendorFilter });
    for (const QString& key : connector_catalog::vendorOrder()) {
        const QString label = connector_catalog::vendorLabel(key);
        vendor.options.append({ key, label.isEmpty() ? key : label, KitIcon::none, s.vendorFilter == key });
    }
    vendor.onSelected = [model, optionalText](const QVariant& v) {
        if (model)
            model->setVendorFilter(optionalText(v));
    };
    ListControlsDropdown grouping;
    const bool byVendor = s.viewMode == QLatin1String("provider");
    grouping.label = byVendor ? QStringLiteral("Group by: Vendors") : QStringLiteral("Group by: Areas");
    grouping.options = { { QStringLiteral("function"), QStringLiteral("Areas"), KitIcon::none, !byVendor },
        { QStringLiteral("provider"), QStringLiteral("Vendors"), KitIcon::none, byVendor } };
    grouping.onSelected = [model, optionalText](const QVariant& v) {
        if (model)
            model->setViewMode(optionalText(v));
    };
    ListControlsDropdown sort;
    sort.label = s.sortMode == QLatin1String("az")       ? QStringLiteral("A to Z")
        : s.sortMode == QLatin1String("connected_first") ? QStringLiteral("Connected first")
                                                         : QStringLiteral("Curated");
    sort.options = { { QStringLiteral("curated"), QStringLiteral("Curated"), KitIcon::none,
                         s.sortMode == QLatin1String("curated") },
        { QStringLiteral("az"), QStringLiteral("A to Z"), KitIcon::none, s.sortMode == QLatin1String("az") },
        { QStringLiteral("connected_first"), QStringLiteral("Connected first"), KitIcon::none,
            s.sortMode == QLatin1String("connected_first") } };
    sort.onSelected = [model, optionalText](const QVariant& v) {
        if (model)
            model->setSortMode(optionalText(v));
    };
    _controls->setFilters({ status, area, vendor, grouping });
    _controls->setSort(sort);
}

void AccountsConnectionsPage::renderIssues()
{
    const QList<ConnectionHealthIssue>& issues = _vm->state().healthIssues;
    QStringList ids;
    for (const ConnectionHealthIssue& issue : issues)
        ids << issue.connectionId + QLatin1Char('/') + issue.reasonCode;
    const QString shown = ids.join(QLatin1Char(','));
    if (shown == _issuesShown)
        return;
    _issuesShown = shown;
    while (QLayoutItem* item = _issuesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _issues->setVisible(!issues.isEmpty());
    if (issues.isEmpty())
        return;
    _issuesLayout->addWidget(new ElegantSectionLabel(QStringLiteral("NEEDS A LOOK"), _issues));
    QPointer<AccountsConnectionsViewModel> model(_vm);
    for (const ConnectionHealthIssue& issue : issues) {
        const QColor tone
            = ElegantSurface::toneColour(issue.isBroken ? ElegantTone::critical : ElegantTone::warning);
        auto* card = new ElegantCard(CardStyles::flat, _issues);
        card->setObjectName(QStringLiteral("health-issue-") + issue.connectionId);
        card->setAccentColour(tone);
        auto* inner = new QWidget(card);
        auto* line = new QHBoxLayout(inner);
        Zoom::setMargins(inner, line, 0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        const QString title = connectionIssueTitle(issue);
        texts->addWidget(new KitLabel(title, KitText::subtitle, ink(&AppTheme::txtPrimary), inner));
        texts->addWidget(new KitLabel(
            connectionProblemSentence(issue, title), KitText::small, ink(&AppTheme::txtSecondary), inner));
        line->addLayout(texts, 1);
        if (issue.needsReconnect) {
            auto* reconnect
                = new CleanButton(QStringLiteral("Reconnect"), CleanButtonVariant::primary, inner);
            const QString provider = issue.provider;
            const std::optional<QString> product = issue.productKey;
            connect(reconnect, &CleanButton::activated, card, [model, provider, product] {
                if (model)
                    model->connectProduct(provider, product);
            });
            line->addWidget(reconnect, 0, Qt::AlignVCenter);
        }
        card->setChild(inner);
        _issuesLayout->addWidget(card);
    }
}

void AccountsConnectionsPage::renderCatalogue()
{
    const AccountsConnectionsState& s = _vm->state();
    _catalogue->setVisible(!s.loading);
    const QList<AccountsSection> sections = s.loading ? QList<AccountsSection> {} : _vm->sections();
    for (AccountsEntryRow* row : _rows)
        row->hide();
    for (QWidget* frame : _sectionFrames)
        frame->hide();
    qDeleteAll(_systemRows);
    _systemRows.clear();
    QHash<QString, AccountsEntryRow*> byTitle;
    for (AccountsEntryRow* row : _rows)
        byTitle.insert(row->entry().title, row);
    int position = 0;
    for (const AccountsSection& section : sections) {
        const QString frameKey = s.viewMode + QLatin1Char(':') + section.key;
        QWidget* frame = _sectionFrames.value(frameKey);
        if (!frame) {
            frame = new QWidget(_catalogue);
            frame->setObjectName(QStringLiteral("accounts-section-") + section.key);
            auto* layout = new QVBoxLayout(frame);
            layout->setContentsMargins(0, 0, 0, 0);
            Zoom::setSpacing(frame, layout, 4);
            layout->addWidget(new ElegantSectionLabel(section.label, frame));
            auto* panel = new ElegantCard(CardStyles::flat, frame);
            panel->setObjectName(QStringLiteral("accounts-panel"));
            panel->setPadding(KitInsets::all(0));
            layout->addWidget(panel);
            _sectionFrames.insert(frameKey, frame);
        }
        ElegantCard* panel = accountsPanelOf(frame);
        QVBoxLayout* layout = panel->bodyLayout();
        while (layout->count() > 0)
            delete layout->takeAt(0);
        for (const ConnectorCatalogEntry& entry : section.entries) {
            AccountsEntryRow* row = byTitle.value(entry.title);
            if (!row)
                continue;
            layout->addWidget(row);
            row->render();
            row->show();
        }
        for (const OAuthConnection& system : section.systems) {
            const QString label = system.providerAccountId.value_or(QString()).trimmed();
            auto* systemRow = new KitLabel(label.isEmpty() ? QStringLiteral("Custom system") : label,
                KitText::subtitle, ink(&AppTheme::txtPrimary), panel);
            systemRow->setObjectName(QStringLiteral("accounts-system-") + system.id.value_or(QString()));
            layout->addWidget(systemRow);
            _systemRows.append(systemRow);
        }
        _catalogueLayout->removeWidget(frame);
        _catalogueLayout->insertWidget(position++, frame);
        frame->show();
    }
    _empty->setVisible(!s.loading && sections.isEmpty() && _vm->hasActiveListControls());
}
