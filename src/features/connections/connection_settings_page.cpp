#include "features/connections/connection_settings_page.h"

#include "features/connections/calendar_sync_section.h"
#include "features/connections/place_picker.h"
#include "shell/app_scaffold.h"
#include "ui/kit/bound_rules_table.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/onboarding/manual_cadence_picker.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

KitLabel* settingsText(const QString& text, const TextSpec& spec, QWidget* parent, bool secondary = false)
{
    auto* label = new KitLabel(
        text, spec, secondary ? ink(&AppTheme::txtSecondary) : ink(&AppTheme::txtPrimary), parent);
    return label;
}

// `content` after a glyph on one line (the glyph at the top of its first
// line), and an optional glyph at the far end; the glyphs are named for
// what they mark.
QWidget* settingsGlyphLine(QWidget* parent, KitIcon icon, qreal size, const KitInk& colour, QWidget* content,
    const QString& glyphName, std::optional<KitIcon> trailing = std::nullopt)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(line, row, 10);
    auto* glyph = new KitIconView(icon, size, colour, line);
    glyph->setObjectName(glyphName);
    row->addWidget(glyph, 0, Qt::AlignTop);
    content->setParent(line);
    row->addWidget(content, 1);
    if (trailing) {
        auto* end = new KitIconView(*trailing, 18, ink(&AppTheme::txtSecondary), line);
        end->setObjectName(glyphName + QStringLiteral("-end"));
        row->addWidget(end, 0, Qt::AlignVCenter);
    }
    return line;
}

// The mark of a choice: a filled orange circle with its check when chosen,
// an empty grey circle otherwise.
QWidget* settingsChoiceLine(QWidget* parent, bool chosen, qreal size, QWidget* content)
{
    return settingsGlyphLine(parent, chosen ? KitIcon::checkCircleFilled : KitIcon::circle, size,
        chosen ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtTertiary), content,
        QStringLiteral("settings-choice-mark"));
}

// A tight column of lines (a title and its description) in `box`.
QVBoxLayout* settingsTextColumn(QWidget* box)
{
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, column, 2);
    return column;
}

// A card whose body is a column of widgets.
ElegantCard* settingsCard(QWidget* parent, const QString& name, std::optional<QColor> accent = {})
{
    auto* card = new ElegantCard(parent);
    card->setObjectName(name);
    card->setAccentColour(accent);
    return card;
}

QList<BoundRuleRow> settingsRuleRows(const std::optional<ConnectionStreamSettings>& settings)
{
    QList<BoundRuleRow> rows;
    if (!settings)
        return rows;
    for (const BoundDecisionSummary& d : settings->boundDecisions)
        rows.append(BoundRuleRow { d.id, d.summary, d.scope, d.filtersOut });
    return rows;
}

} // namespace

ConnectionSettingsPage::ConnectionSettingsPage(
    ConnectionSettingsPageArgs args, ConnectionSettingsServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new ConnectionSettingsViewModel(std::move(args), services.orDefaultsFor(this), this))
    , _calendarServices(services.calendars)
{
    setObjectName(QStringLiteral("connection-settings-page"));
    // The Details/Rules control stands above the list, which scrolls under
    // it: the page holds its own scroll area rather than the scaffold's.
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    _tabsBar = new QWidget(content);
    _tabsBar->setObjectName(QStringLiteral("settings-tabs-bar"));
    auto* bar = new QHBoxLayout(_tabsBar);
    Zoom::setMargins(_tabsBar, bar, 16, 12, 16, 0);
    _tabsBar->hide();
    stack->addWidget(_tabsBar);
    _scroll = KitLayouts::plainScrollArea(new QScrollArea);
    _scroll->setObjectName(QStringLiteral("settings-scroll"));
    // While it loads: a heading of two lines, then two cards of two lines
    // each, in the body's column.
    auto* skeleton = new QWidget;
    auto* skeletonRow = new QHBoxLayout(skeleton);
    skeletonRow->setContentsMargins(0, 0, 0, 0);
    auto* skeletonBody = new QWidget(skeleton);
    auto* skeletonColumn = new QVBoxLayout(skeletonBody);
    Zoom::setMargins(skeletonBody, skeletonColumn, 16, 12, 16, 48);
    Zoom::setSpacing(skeletonBody, skeletonColumn, 20);
    skeletonBody->setMaximumWidth(ZoomScope::px(skeletonBody, 720));
    skeletonColumn->addWidget(new ShimmerLoader(22, skeletonBody));
    skeletonColumn->addWidget(new ShimmerLoader(14, skeletonBody));
    for (int i = 0; i < 2; ++i) {
        auto* card = settingsCard(skeletonBody, QStringLiteral("settings-skeleton"));
        card->bodyLayout()->addWidget(new ShimmerLoader(16, card));
        card->bodyLayout()->addWidget(new ShimmerLoader(14, card));
        skeletonColumn->addWidget(card);
    }
    skeletonColumn->addStretch(1);
    skeletonRow->addStretch(1);
    skeletonRow->addWidget(skeletonBody, 1000);
    skeletonRow->addStretch(1);
    _faces = new LoadFaces(_scroll, content);
    _faces->setLoadingFace(skeleton);
    _faces->setFailedTitle(QStringLiteral("I couldn't load this"));
    stack->addWidget(_faces, 1);
    _content = new QWidget;
    _content->setAutoFillBackground(false);
    // The body takes the width up to its cap, centred by the stretches.
    _contentLayout = new QHBoxLayout(_content);
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    _contentLayout->addStretch(1);
    _contentLayout->addStretch(1);
    _scroll->setWidget(_content);

    AppScaffoldOptions options;
    options.showBack = true;
    QPointer<ConnectionSettingsViewModel> model(_vm);
    QPointer<ConnectionSettingsPage> self(this);
    // While the rules step is shown, back finishes the wizard instead.
    options.onBack = [model, self] {
        if (!model || !self)
            return;
        if (model->state().rulesStep)
            model->finishWizard();
        else
            model->leave();
    };
    _scaffold = AppScaffold::fill(this, QStringLiteral("How I keep an eye on this"), content, options);

    connect(_faces, &LoadFaces::retryRequested, _vm, &ConnectionSettingsViewModel::retry);
    connect(_vm, &ViewModel::changed, this, &ConnectionSettingsPage::render);
    render();
    _vm->open();
}

QString ConnectionSettingsPage::shapeKey() const
{
    const ConnectionSettingsState& s = _vm->state();
    QStringList parts;
    parts << QString::number(int(_vm->body())) << QString::number(int(s.tab));
    for (ConnectionSettingsSection section : _vm->formSections())
        parts << QString::number(int(section));
    if (s.editedSettings) {
        const ConnectionStreamSettings& e = *s.editedSettings;
        // The cadence picker and the minutes field keep their own text: their
        // values are left out so typing never rebuilds them.
        parts << e.webhookMode << e.watchedSurfaces.join(QLatin1Char(',')) << e.status;
    }
    parts << (s.selectedPlaceIds ? s.selectedPlaceIds->join(QLatin1Char(',')) : QStringLiteral("-"))
          << QString::number(s.showPlaceMissing) << QString::number(s.syncing)
          << QString::number(s.reconnecting)
          << (s.lastSyncedAt ? s.lastSyncedAt->toString(Qt::ISODate) : QString())
          << QString::number(s.hasDraftedRules);
    return parts.join(QLatin1Char('/'));
}

void ConnectionSettingsPage::render()
{
    const QString key = shapeKey();
    if (key != _shown) {
        _shown = key;
        // A choice made on the keyboard rebuilds the body under the focused
        // control: the focus goes back to the same control of the new body,
        // not on to the window's first one.
        const KitLayouts::FocusPlace focus(this);
        _window.clear();
        _save.clear();
        if (_calendar) {
            _calendar->hide();
            _calendar->setParent(this);
        }
        if (_body) {
            _body->hide();
            _body->deleteLater();
        }
        if (_tabs) {
            _tabs->hide();
            _tabs->deleteLater();
        }
        _body = nullptr;
        _tabsBar->setVisible(_vm->body() == ConnectionSettingsBody::tabs);
        switch (_vm->body()) {
        case ConnectionSettingsBody::skeleton:
            _faces->setLoading();
            refreshInPlace();
            return;
        case ConnectionSettingsBody::error:
            _faces->setFailed(QStringLiteral("Please try again in a moment."));
            refreshInPlace();
            return;
        case ConnectionSettingsBody::empty:
            _faces->setEmpty({ QStringLiteral("I'm not watching this one yet"),
                QStringLiteral("Once ") + _vm->args().title
                    + QStringLiteral(" starts sending me events, this is where you'll tune how often I tell "
                                     "you about them.") });
            refreshInPlace();
            return;
        case ConnectionSettingsBody::tabs:
        case ConnectionSettingsBody::rulesStep:
        case ConnectionSettingsBody::form:
            break;
        }
        _body = new QWidget(_content);
        auto* column = new QVBoxLayout(_body);
        Zoom::setMargins(_body, column, 16, 12, 16, 48);
        Zoom::setSpacing(_body, column, 20);
        _body->setMaximumWidth(ZoomScope::px(_body, 720));
        switch (_vm->body()) {
        case ConnectionSettingsBody::tabs:
            buildTabs(column, _body);
            break;
        case ConnectionSettingsBody::rulesStep: {
            column->addWidget(new ElegantSectionLabel(QStringLiteral("Rules"), _body));
            column->addWidget(settingsText(_vm->rulesStepText(), KitText::body, _body));
            if (_vm->state().hasDraftedRules && _vm->effectiveConnectionId()) {
                auto* review = new PrimaryButton(QStringLiteral("Review suggested rules"), _body);
                connect(review, &PrimaryButton::activated, _vm, &ConnectionSettingsViewModel::reviewRules);
                column->addWidget(review, 0, Qt::AlignLeft);
                auto* done = new CleanButton(QStringLiteral("Done"), CleanButtonVariant::outline, _body);
                connect(done, &CleanButton::activated, _vm, &ConnectionSettingsViewModel::finishWizard);
                column->addWidget(done, 0, Qt::AlignLeft);
            } else {
                buildRules(column, _body,
                    QStringLiteral("Nothing to show yet. Ask me in chat any time for a rule on ")
                        + _vm->args().title + QStringLiteral("."));
                auto* done = new PrimaryButton(QStringLiteral("Done"), _body);
                connect(done, &PrimaryButton::activated, _vm, &ConnectionSettingsViewModel::finishWizard);
                column->addWidget(done, 0, Qt::AlignLeft);
            }
            break;
        }
        case ConnectionSettingsBody::form:
            buildForm(column, _body);
            break;
        case ConnectionSettingsBody::skeleton:
        case ConnectionSettingsBody::error:
        case ConnectionSettingsBody::empty:
            break;
        }
        column->addStretch(1);
        _contentLayout->insertWidget(1, _body, 1000);
        _faces->showContent();
        focus.restore();
    }
    refreshInPlace();
}

void ConnectionSettingsPage::refreshInPlace()
{
    const ConnectionSettingsState& s = _vm->state();
    if (_save) {
        // While saving the spinner turns in place of the label.
        const QString label = _vm->saveLabel();
        _save->setBusy(s.saving());
        _save->setText(s.saving() ? QString() : label);
        _save->setAccessibleName(label);
        _save->setEnabled(_vm->canSave());
    }
    if (_window) {
        if (_window->text() != s.windowText)
            _window->setText(s.windowText);
        _window->setErrorText(s.windowTextValid ? QString() : QStringLiteral("1 to 1440 minutes"));
    }
    if (_cadence)
        _cadence->customField()->setErrorText(
            s.cadenceInRange ? QString() : QStringLiteral("15 minutes to 1 day"));
}

void ConnectionSettingsPage::buildTabs(QVBoxLayout* column, QWidget* body)
{
    _tabs = new ElegantSegmentedControl(
        { ElegantSegmentedOption { int(ConnectionSettingsTab::details), QStringLiteral("Details") },
            ElegantSegmentedOption { int(ConnectionSettingsTab::rules), QStringLiteral("Rules") } },
        _tabsBar);
    _tabs->setObjectName(QStringLiteral("settings-tabs"));
    _tabs->setSelectedValue(int(_vm->state().tab));
    connect(_tabs, &ElegantSegmentedControl::valueChosen, _vm,
        [this](const QVariant& value) { _vm->selectTab(ConnectionSettingsTab(value.toInt())); });
    _tabsBar->layout()->addWidget(_tabs);
    _tabsBar->layout()->setAlignment(_tabs, Qt::AlignHCenter);
    const ConnectionSettingsState& s = _vm->state();
    const QString& title = _vm->args().title;
    if (s.tab == ConnectionSettingsTab::rules) {
        buildRules(column, body, _vm->rulesEmptyText());
        return;
    }
    if (!s.editedSettings) {
        auto* card = settingsCard(body, QStringLiteral("settings-empty"));
        card->bodyLayout()->addWidget(
            settingsText(QStringLiteral("I'm not watching this one yet"), KitText::title, card));
        card->bodyLayout()->addWidget(settingsText(QStringLiteral("Once ") + title
                + QStringLiteral(
                    " starts sending me events, this is where you'll tune how often I tell you about "
                    "them."),
            KitText::small, card, true));
        column->addWidget(card);
        return;
    }
    if (!_vm->args().isConnected) {
        auto* card = settingsCard(body, QStringLiteral("settings-not-connected"));
        card->bodyLayout()->addWidget(settingsText(
            QStringLiteral("You haven't connected ") + title + QStringLiteral(" yet"), KitText::title, card));
        const QString line = s.editedSettings->messagingBehavior ? QStringLiteral("Connect ") + title
                + QStringLiteral(
                    " and I'll take it from there: urgent messages get flagged to you right away, "
                    "everything else is drafted into one hourly summary, and no reply ever goes out "
                    "without your approval.")
                                                                 : QStringLiteral("Connect ") + title
                + QStringLiteral(" and I'll start keeping an eye on it for you.");
        card->bodyLayout()->addWidget(settingsText(line, KitText::small, card, true));
        auto* go = new PrimaryButton(QStringLiteral("Take me there"), card);
        connect(go, &PrimaryButton::activated, _vm, &ConnectionSettingsViewModel::leave);
        card->bodyLayout()->addWidget(go, 0, Qt::AlignLeft);
        column->addWidget(card);
        return;
    }
    buildForm(column, body);
}

void ConnectionSettingsPage::buildRules(QVBoxLayout* column, QWidget* body, const QString& emptyText)
{
    auto* table = new BoundRulesTable(settingsRuleRows(_vm->state().editedSettings), emptyText, body);
    connect(table, &BoundRulesTable::navigationRequested, _vm, &ConnectionSettingsViewModel::openLocation);
    column->addWidget(table);
}

void ConnectionSettingsPage::buildForm(QVBoxLayout* column, QWidget* body)
{
    for (ConnectionSettingsSection section : _vm->formSections()) {
        if (section == ConnectionSettingsSection::saveRow)
            Zoom::addSpacing(body, column, 4);
        if (QWidget* w = buildSection(section, body))
            column->addWidget(w);
    }
}

QWidget* ConnectionSettingsPage::buildSection(ConnectionSettingsSection section, QWidget* parent)
{
    using S = ConnectionSettingsSection;
    const ConnectionSettingsState& s = _vm->state();
    const ConnectionStreamSettings& e = *s.editedSettings;
    const QString& title = _vm->args().title;
    switch (section) {
    case S::firstTimeIntro: {
        auto* card = settingsCard(
            parent, QStringLiteral("settings-intro"), QColor::fromRgba(AppTheme::successGreen));
        auto* texts = new QWidget(card);
        QVBoxLayout* column = settingsTextColumn(texts);
        column->addWidget(settingsText(QStringLiteral("Connected ") + title, KitText::subtitle, texts));
        column->addWidget(settingsText(QStringLiteral("A couple of quick choices and I'll start watching "
                                                      "this for you. You can tune any of it later from "
                                                      "Connected Accounts."),
            KitText::small, texts, true));
        card->bodyLayout()->addWidget(settingsGlyphLine(card, KitIcon::sparkles, 20,
            fixedInk(AppTheme::accent), texts, QStringLiteral("settings-intro-mark")));
        return card;
    }
    case S::header: {
        auto* box = new QWidget(parent);
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(settingsText(title, KitText::title, box));
        col->addWidget(settingsText(_vm->headerLine(), KitText::small, box, true));
        if (const auto detail = _vm->headerDetail())
            col->addWidget(settingsText(*detail, KitText::captionLight, box, true));
        return box;
    }
    case S::accountHealth: {
        const bool failed = _vm->isFailed();
        auto* card = settingsCard(parent, QStringLiteral("settings-health"),
            failed ? std::optional<QColor>(QColor::fromRgba(AppTheme::accent)) : std::nullopt);
        card->bodyLayout()->addWidget(new ElegantSectionLabel(QStringLiteral("Account health"), card));
        auto* status = new KitLabel(_vm->statusLine(QDateTime::currentDateTime()), KitText::subtitle,
            failed ? fixedInk(AppTheme::accent) : fixedInk(AppTheme::successGreen), card);
        status->setObjectName(QStringLiteral("settings-status-line"));
        card->bodyLayout()->addWidget(
            settingsGlyphLine(card, failed ? KitIcon::alertTriangle : KitIcon::checkCircle, 20,
                failed ? fixedInk(AppTheme::accent) : fixedInk(AppTheme::successGreen), status,
                QStringLiteral("settings-status-mark")));
        if (failed)
            card->bodyLayout()->addWidget(
                settingsText(QStringLiteral("Re-grant access so I can keep watching for you. "
                                            "I'll pick up where I left off."),
                    KitText::small, card, true));
        const bool busy = s.syncing || s.reconnecting;
        auto* buttons = new QHBoxLayout;
        Zoom::setSpacing(card, buttons, 12);
        const QString syncLabel = s.syncing ? QStringLiteral("Syncing…") : QStringLiteral("Sync now");
        if (failed) {
            auto* reconnect = new PrimaryButton(
                s.reconnecting ? QStringLiteral("Opening…") : QStringLiteral("Reconnect"), card);
            reconnect->setEnabled(!busy);
            connect(reconnect, &PrimaryButton::activated, _vm, &ConnectionSettingsViewModel::reconnect);
            buttons->addWidget(reconnect, 1);
            if (_vm->syncNowSupported()) {
                // The outlined one beside it, as high as the filled one.
                auto* sync = new CleanButton(syncLabel, CleanButtonVariant::outline, card);
                sync->setFixedHeight(reconnect->sizeHint().height());
                sync->setEnabled(!busy);
                connect(sync, &CleanButton::activated, _vm, &ConnectionSettingsViewModel::syncNow);
                buttons->addWidget(sync, 1);
            }
        } else if (_vm->syncNowSupported()) {
            auto* sync = new PrimaryButton(syncLabel, card);
            sync->setEnabled(!busy);
            connect(sync, &PrimaryButton::activated, _vm, &ConnectionSettingsViewModel::syncNow);
            buttons->addWidget(sync, 1);
        }
        // Side by side, the buttons share the card's width equally.
        for (int i = 0; i < buttons->count(); ++i)
            if (QWidget* button = buttons->itemAt(i)->widget())
                button->setSizePolicy(QSizePolicy::Expanding, button->sizePolicy().verticalPolicy());
        if (buttons->count() > 0)
            card->bodyLayout()->addLayout(buttons);
        else
            delete buttons;
        return card;
    }
    case S::vendorLocation: {
        auto* card = settingsCard(parent, QStringLiteral("settings-vendor-locations"));
        card->setTappable(true);
        auto* texts = new QWidget(card);
        QVBoxLayout* column = settingsTextColumn(texts);
        column->addWidget(settingsText(QStringLiteral("Review location matches"), KitText::subtitle, texts));
        column->addWidget(settingsText(
            QStringLiteral("Confirm which of your branches each location on this account belongs to."),
            KitText::small, texts, true));
        card->bodyLayout()->addWidget(
            settingsGlyphLine(card, KitIcon::building2, 20, ink(&AppTheme::txtSecondary), texts,
                QStringLiteral("settings-vendor-mark"), KitIcon::chevronRight));
        connect(card, &ElegantCard::activated, _vm, &ConnectionSettingsViewModel::openVendorLocations);
        return card;
    }
    case S::places: {
        // The picker stands on the page as it is, like the header.
        QPointer<ConnectionSettingsViewModel> model(_vm);
        auto* picker = new PlacePicker(
            s.places, s.selectedPlaceIds,
            [model](const QStringList& next) {
                if (model)
                    model->setSelectedPlaces(next);
            },
            s.showPlaceMissing, parent);
        picker->setObjectName(QStringLiteral("settings-places"));
        return picker;
    }
    case S::watch: {
        auto* card = settingsCard(parent, QStringLiteral("settings-watch"));
        card->bodyLayout()->addWidget(new ElegantSectionLabel(QStringLiteral("What I'll watch"), card));
        card->bodyLayout()->addWidget(settingsText(
            QStringLiteral("Pick the things you want me to keep an eye on. You can change this any time."),
            KitText::small, card, true));
        for (const TrackingSurface& surface : _vm->surfaceCatalog()) {
            const bool on = e.watchedSurfaces.contains(surface.key);
            auto* row = settingsCard(card, QStringLiteral("settings-surface-") + surface.key,
                on ? std::optional<QColor>(QColor::fromRgba(AppTheme::accent)) : std::nullopt);
            row->setTappable(true);
            auto* texts = new QWidget(row);
            QVBoxLayout* column = settingsTextColumn(texts);
            column->addWidget(settingsText(surface.label, KitText::subtitle, texts));
            column->addWidget(settingsText(surface.description, KitText::small, texts, true));
            row->bodyLayout()->addWidget(settingsChoiceLine(row, on, 22, texts));
            const QString key = surface.key;
            connect(row, &ElegantCard::activated, _vm, [this, key] { _vm->toggleSurface(key); });
            card->bodyLayout()->addWidget(row);
        }
        return card;
    }
    case S::calendarSync: {
        // One section per connection, kept across rebuilds with the leader's
        // unsaved choice.
        const QString id = _vm->calendarConnectionId().value_or(QString());
        if (!_calendar || _calendar->connectionId() != id) {
            delete _calendar.data();
            _calendar = new CalendarSyncSection(id, _calendarServices, parent);
        } else {
            _calendar->setParent(parent);
        }
        _calendar->show();
        return _calendar;
    }
    case S::messagingDelivery: {
        auto* card = settingsCard(parent, QStringLiteral("settings-messaging"));
        card->bodyLayout()->addWidget(
            new ElegantSectionLabel(QStringLiteral("How I handle messages here"), card));
        for (const char* line : { "Urgent messages are flagged to you right away.",
                 "Everything else is drafted and arrives as one hourly summary.",
                 "No reply goes out without your approval." })
            card->bodyLayout()->addWidget(new ElegantBulletRow(QString::fromUtf8(line), card));
        return card;
    }
    case S::nothingComingIn: {
        auto* card = settingsCard(parent, QStringLiteral("settings-nothing"));
        card->bodyLayout()->addWidget(
            new ElegantSectionLabel(QStringLiteral("What I pull in from here"), card));
        card->bodyLayout()->addWidget(
            settingsText(QStringLiteral("Nothing yet. I'm not pulling anything in from here on a schedule."),
                KitText::small, card));
        card->bodyLayout()->addWidget(
            settingsText(QStringLiteral("Things you watch but don't own live under Rest of "
                                        "the World — they don't need this account at all."),
                KitText::small, card, true));
        return card;
    }
    case S::webhookMode: {
        auto* card = settingsCard(parent, QStringLiteral("settings-webhook-mode"));
        card->bodyLayout()->addWidget(new ElegantSectionLabel(QStringLiteral("When I tell you"), card));
        auto* options = new QHBoxLayout;
        const struct {
            const char* title;
            const char* line;
            const char* wire;
        } modes[] = { { "Right away", "Ping me the moment something happens.", "REALTIME" },
            { "In batches", "Roll them up and tell me on a schedule.", "AGGREGATED" } };
        for (const auto& mode : modes) {
            const QString wire = QString::fromLatin1(mode.wire);
            const bool selected = e.webhookMode == wire;
            auto* option = settingsCard(card, QStringLiteral("settings-mode-") + wire.toLower(),
                selected ? std::optional<QColor>(QColor::fromRgba(AppTheme::accent)) : std::nullopt);
            option->setTappable(true);
            auto* texts = new QWidget(option);
            QVBoxLayout* column = settingsTextColumn(texts);
            column->addWidget(settingsText(QString::fromUtf8(mode.title), KitText::subtitle, texts));
            column->addWidget(settingsText(QString::fromUtf8(mode.line), KitText::small, texts, true));
            option->bodyLayout()->addWidget(settingsChoiceLine(option, selected, 16, texts));
            connect(option, &ElegantCard::activated, _vm, [this, wire] { _vm->setWebhookMode(wire); });
            options->addWidget(option, 1);
        }
        card->bodyLayout()->addLayout(options);
        if (e.isAggregated()) {
            auto* divider = new ElegantDivider(0.08, card);
            divider->setObjectName(QStringLiteral("settings-window-divider"));
            card->bodyLayout()->addWidget(divider);
            card->bodyLayout()->addWidget(
                settingsText(QStringLiteral("How long I batch them up"), KitText::subtitle, card));
            card->bodyLayout()->addWidget(settingsText(
                QStringLiteral("I'll roll everything into one update each window. 1 to 1440 minutes."),
                KitText::small, card, true));
            auto* line = new QHBoxLayout;
            Zoom::setSpacing(card, line, 8);
            _window = new ElegantTextField(card);
            _window->setObjectName(QStringLiteral("settings-window-minutes"));
            _window->setKeyboard(ElegantTextField::Keyboard::number);
            // Only digits reach the field, typed or pasted; a number out of
            // bounds stays as typed and is marked.
            _window->setFormatter(&ElegantTextField::digitsOnly);
            _window->setFixedWidth(ZoomScope::px(card, 120));
            _window->setText(s.windowText);
            connect(
                _window, &ElegantTextField::textChanged, _vm, &ConnectionSettingsViewModel::setWindowText);
            line->addWidget(_window, 0, Qt::AlignTop);
            // The unit sits level with the field's box, also while the
            // box's error line shows under it.
            auto* unit = settingsText(QStringLiteral("minutes"), KitText::small, card, true);
            auto* unitColumn = new QVBoxLayout;
            unitColumn->setContentsMargins(0,
                std::max(
                    0, int(std::lround((_window->sizeHint().height() - unit->sizeHint().height()) / 2.0))),
                0, 0);
            unitColumn->addWidget(unit);
            unitColumn->addStretch(1);
            line->addLayout(unitColumn);
            line->addStretch(1);
            card->bodyLayout()->addLayout(line);
        }
        return card;
    }
    case S::cadence: {
        auto* card = settingsCard(parent, QStringLiteral("settings-cadence"));
        card->bodyLayout()->addWidget(new ElegantSectionLabel(QStringLiteral("How often I check in"), card));
        card->bodyLayout()->addWidget(
            settingsText(QStringLiteral("I'll go look at this every so often and tell you "
                                        "what's new. Pick a preset or set your own."),
                KitText::small, card, true));
        ManualCadencePicker::Options options;
        options.minutes = int(e.cadenceMinutes);
        QPointer<ConnectionSettingsViewModel> model(_vm);
        options.onChanged = [model](int minutes) {
            if (model)
                model->setCadence(minutes);
        };
        // A custom entry outside the bounds (or empty, or 0) reports
        // nothing, so the page marks it and holds Save itself, after a
        // keystroke and after a unit choice alike.
        const auto checkCustom = [this, model, min = options.minMinutes, max = options.maxMinutes] {
            if (!model || !_cadence)
                return;
            const CadencePickerModel& m = _cadence->model();
            bool ok = false;
            const qint64 total = _cadence->customField()->text().toLongLong(&ok)
                * CadencePickerModel::factor(m.customUnit());
            model->setCadenceInRange(!m.customSelected() || (ok && total >= min && total <= max));
        };
        options.onUnitChosen = checkCustom;
        _cadence = new ManualCadencePicker(options, card);
        connect(_cadence->customField(), &ElegantTextField::textChanged, _vm, checkCustom);
        card->bodyLayout()->addWidget(_cadence);
        return card;
    }
    case S::saveRow: {
        auto* row = new QWidget(parent);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addStretch(1);
        _save = new PrimaryButton(_vm->saveLabel(), row);
        _save->setObjectName(QStringLiteral("settings-save"));
        // The spinner that stands in for the label while saving keeps the
        // button's width.
        _save->setMinimumWidth(_save->sizeHint().width());
        connect(_save, &PrimaryButton::activated, _vm, &ConnectionSettingsViewModel::save);
        line->addWidget(_save);
        return row;
    }
    }
    return nullptr;
}
