#include "features/desktop_context/desktop_context_settings_page.h"

#include "base/async.h"
#include "features/desktop_context/desktop_context_consent_flow.h"
#include "features/desktop_context/desktop_context_icons.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/overlays/dialog_entry.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_styles.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/setup_list_page.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

DesktopContextServices withPageDefaults(DesktopContextServices services, QWidget* page)
{
    services.presenter = services.presenter.orKitOver(page);
    if (!services.askConsent) {
        QPointer<QWidget> guard(page);
        services.askConsent = [guard]() -> QCoro::Task<bool> {
            if (!guard)
                co_return false;
            co_return co_await DesktopContextConsentFlow::showOver(guard);
        };
    }
    return services;
}

ElegantCard* card(QWidget* child)
{
    auto* c = new ElegantCard;
    c->setRadius(6);
    c->setElevation(ElegantElevation::standard);
    c->setPadding(KitInsets { 16, 16, 16, 16 });
    c->setChild(child);
    return c;
}

KitLabel* text(
    const QString& value, const TextSpec& spec = KitText::small, ThemeColor role = &AppTheme::txtSecondary)
{
    return new KitLabel(value, spec, ink(role));
}

} // namespace

DesktopContextSettingsPage::DesktopContextSettingsPage(DesktopContextServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new DesktopContextSettingsViewModel(withPageDefaults(std::move(services), this), this))
{
    const PageIntroContent intro { QStringLiteral("settings.screen-awareness"),
        DesktopContextSettingsViewModel::title(), DesktopContextSettingsViewModel::introDescription(), {},
        {} };
    _prompt = [self = QPointer<DesktopContextSettingsPage>(this)](
                  QString hint, QString title) -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await promptManualEntry(self, hint, title);
    };
    _list = new SetupListPage(DesktopContextSettingsViewModel::title(), intro, this);
    _list->setSkeletonCount(4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_list);
    connect(_list, &SetupListPage::refreshRequested, _vm, [this] { _vm->load(false); });
    connect(_vm, &ViewModel::changed, this, &DesktopContextSettingsPage::render);
    render();
    _vm->load(false);
}

void DesktopContextSettingsPage::render()
{
    const DesktopContextSettingsState& s = _vm->state();
    _list->show(s.load);
    const QStringList cards = _vm->cards();
    // The cards are built again on every change: a choice made from the
    // keyboard (what I watch, how long I keep it) keeps the focus on its control.
    const KitLayouts::FocusPlace focus(_list);
    _list->setItems(int(cards.size()), [this, cards](int index) { return buildCard(cards.at(index)); });
    focus.restore();
}

QWidget* DesktopContextSettingsPage::buildCard(const QString& name)
{
    QWidget* built = nullptr;
    if (name == u"master")
        built = masterCard();
    else if (name == u"watchMode")
        built = watchModeCard();
    else if (name == u"seen")
        built = seenCard();
    else if (name == u"watchedApps")
        built = listCard(false, true);
    else if (name == u"watchedSites")
        built = listCard(false, false);
    else if (name == u"offLimitsApps")
        built = listCard(true, true);
    else if (name == u"offLimitsSites")
        built = listCard(true, false);
    else if (name == u"retention")
        built = retentionCard();
    else
        built = deleteRow();
    auto* holder = new QWidget;
    holder->setObjectName(name); // the focus's place across rebuilds
    auto* column = new QVBoxLayout(holder);
    Zoom::setMargins(holder, column, 0, 0, 0, 16);
    column->addWidget(built);
    return holder;
}

QWidget* DesktopContextSettingsPage::masterCard()
{
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->addWidget(
        text(QStringLiteral("Let me see your screen"), KitText::subtitle, &AppTheme::txtPrimary));
    texts->addWidget(text(_vm->masterSubtitle()));
    row->addLayout(texts, 1);
    auto* toggle = new ElegantSwitch(_vm->state().captureRunning);
    toggle->setEnabled(!_vm->state().saving());
    connect(toggle, &ElegantSwitch::toggled, _vm, [this](bool on) { _vm->toggleMaster(on); });
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    return card(body);
}

QWidget* DesktopContextSettingsPage::watchModeCard()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 8);
    column->addWidget(new ElegantSectionLabel(QStringLiteral("What I watch")));
    auto* control
        = new ElegantSegmentedControl({ { QStringLiteral("everything"), QStringLiteral("Everything") },
            { QStringLiteral("selected"), QStringLiteral("Only what I pick") } });
    control->setObjectName(QStringLiteral("watchModeChoice"));
    control->setSelectedValue(_vm->state().settings->watchMode);
    connect(control, &ElegantSegmentedControl::valueChosen, _vm,
        [this](const QVariant& value) { _vm->setWatchMode(value.toString()); });
    column->addWidget(control, 0, Qt::AlignLeft);
    column->addWidget(text(_vm->watchModeCaption()));
    if (_vm->showsNothingPickedWarning())
        column->addWidget(
            text(QStringLiteral("Pick at least one app or site — right now I'm not watching anything."),
                KitText::captionSemiBold, &AppTheme::warningClr));
    return card(body);
}

QWidget* DesktopContextSettingsPage::seenCard()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 12);
    column->addWidget(new ElegantSectionLabel(QStringLiteral("What I've seen lately")));
    const QString line = _vm->seenLine();
    if (line.isEmpty()) {
        column->addWidget(
            text(QStringLiteral("Nothing captured yet."), KitText::small, &AppTheme::txtTertiary));
    } else {
        column->addWidget(text(line, KitText::small, &AppTheme::txtPrimary));
        const auto& top = _vm->state().summary->topApplications;
        auto* chips = new QHBoxLayout;
        Zoom::setSpacing(body, chips, 8);
        for (qsizetype i = 0; i < top.size() && i < 6; ++i)
            chips->addWidget(text(top.at(i).application + QStringLiteral(" (")
                + QString::number(top.at(i).count) + QLatin1Char(')')));
        chips->addStretch(1);
        column->addLayout(chips);
    }
    return card(body);
}

QWidget* DesktopContextSettingsPage::listCard(bool excluded, bool apps)
{
    const DesktopContextSettings& s = *_vm->state().settings;
    const QList<DesktopContextExclusion>& entries
        = excluded ? (apps ? s.excludedApps : s.excludedDomains) : (apps ? s.allowedApps : s.allowedDomains);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(body, column, 0, 0, 0, 0);
    column->setSpacing(0);

    const QString title = excluded
        ? (apps ? QStringLiteral("Apps I should never look at")
                : QStringLiteral("Websites I should never look at"))
        : (apps ? QStringLiteral("Apps I'll watch") : QStringLiteral("Sites I'll watch"));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(new ElegantSectionLabel(title), 1, Qt::AlignVCenter);
    TextActionButtonStyle addStyle = TextActionButtonStyles::standard;
    addStyle.label = addStyle.label.withWeight(600);
    addStyle.content = fixedInk(AppTheme::accent);
    auto* add = new TextActionButton(QStringLiteral("Add"), body, addStyle);
    add->setIcon(KitIcon::plus);
    add->setObjectName(QStringLiteral("addButton"));
    QPointer<TextActionButton> anchor(add);
    connect(add, &TextActionButton::activated, this, [this, excluded, apps, anchor] {
        if (apps && anchor)
            openApplicationMenu(excluded, anchor);
        else if (!apps)
            addWebsiteTyped(excluded);
    });
    header->addWidget(add, 0, Qt::AlignVCenter);
    column->addLayout(header);
    Zoom::addSpacing(body, column, 12);

    // The built-in protections the device applies (never sent to the server).
    QStringList locked;
    if (excluded) {
        const QStringList never = DesktopContextConsentFlow::screens().at(1).bullets;
        locked = apps ? QStringList { never.at(0), never.at(1) } : QStringList { never.at(2) };
    }
    const auto addRow = [&](QWidget* row) {
        column->addWidget(row);
        Zoom::addSpacing(body, column, 8);
    };
    for (const QString& caption : locked) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("lockedRow"));
        auto* line = new QHBoxLayout(row);
        Zoom::setMargins(row, line, 0, 0, 0, 0);
        Zoom::setSpacing(row, line, 8);
        line->addWidget(
            new KitIconView(KitIcon::lock, 14, ink(&AppTheme::txtTertiary), row), 0, Qt::AlignTop);
        line->addWidget(new KitLabel(caption, KitText::small, ink(&AppTheme::txtTertiary), row), 1);
        addRow(row);
    }
    for (const DesktopContextExclusion& entry : entries) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("entryRow"));
        auto* line = new QHBoxLayout(row);
        Zoom::setMargins(row, line, 0, 0, 0, 0);
        // Outside text, drawn as written (KitLabel never reads markup).
        line->addWidget(new KitLabel(entry.label, KitText::small, ink(&AppTheme::txtPrimary), row), 1);
        ElegantIconButtonStyle removeStyle;
        removeStyle.size = 24;
        removeStyle.glyph = 14;
        auto* remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove"), row, removeStyle);
        remove->setObjectName(QStringLiteral("removeButton"));
        const QString matchType = entry.matchType;
        const QString value = entry.value;
        connect(remove, &ElegantIconButton::activated, _vm,
            [this, excluded, matchType, value] { _vm->removeEntry(excluded, matchType, value); });
        line->addWidget(remove, 0, Qt::AlignVCenter);
        addRow(row);
    }
    if (!excluded && entries.isEmpty())
        column->addWidget(
            text(QStringLiteral("Nothing picked yet."), KitText::small, &AppTheme::txtTertiary));
    return card(body);
}

QList<ElegantPopupItem<QString>> DesktopContextSettingsPage::applicationMenu(
    const QList<DesktopContextTopApplication>& candidates, bool excluded)
{
    QList<ElegantPopupItem<QString>> items;
    for (const DesktopContextTopApplication& app : candidates) {
        ElegantPopupItem<QString> item;
        item.value = app.applicationId;
        item.label = app.application; // drawn as plain text by the kit's rows
        item.icon
            = excluded ? desktop_context_icons::offLimitsCandidate : desktop_context_icons::watchCandidate;
        items << item;
    }
    ElegantPopupItem<QString> manual;
    manual.value = manualValue();
    manual.label = QStringLiteral("Enter an app name…");
    manual.icon = KitIcon::plus;
    items << manual;
    return items;
}

void DesktopContextSettingsPage::openApplicationMenu(bool excluded, QWidget* anchor)
{
    ElegantPopupOptions options;
    options.menuWidth = 260;
    QPointer<DesktopContextSettingsPage> self(this);
    const std::function<void(const QString&)> chosen = [self, excluded](const QString& value) {
        if (self)
            self->applicationChosen(excluded, value);
    };
    showElegantPopup<QString>(
        anchor, applicationMenu(_vm->applicationCandidates(excluded), excluded), chosen, options);
}

void DesktopContextSettingsPage::applicationChosen(bool excluded, const QString& value)
{
    if (value != manualValue()) {
        _vm->addCandidate(excluded, value);
        return;
    }
    auto ask = [](QPointer<DesktopContextSettingsPage> page, bool off) -> QCoro::Task<> {
        const QString hint
            = off ? QStringLiteral("App name or executable/bundle id") : QStringLiteral("App name");
        const QString title
            = off ? QStringLiteral("Never look at this app") : QStringLiteral("Always watch this app");
        const std::optional<QString> typed = co_await page->_prompt(hint, title);
        if (page && typed)
            page->_vm->addTypedApplication(off, *typed);
    };
    runDetached(ask(QPointer<DesktopContextSettingsPage>(this), excluded));
}

void DesktopContextSettingsPage::addWebsiteTyped(bool excluded)
{
    auto ask = [](QPointer<DesktopContextSettingsPage> page, bool off) -> QCoro::Task<> {
        const QString hint = off ? QStringLiteral("e.g. mybank.com") : QStringLiteral("e.g. mycompany.com");
        const QString title = off ? QStringLiteral("Never look at this website")
                                  : QStringLiteral("Always watch this website");
        const std::optional<QString> typed = co_await page->_prompt(hint, title);
        if (page && typed && !typed->trimmed().isEmpty())
            page->_vm->addWebsite(off, *typed);
    };
    runDetached(ask(QPointer<DesktopContextSettingsPage>(this), excluded));
}

QCoro::Task<std::optional<QString>> DesktopContextSettingsPage::promptManualEntry(
    QWidget* context, QString hint, QString title)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return std::nullopt;
    const auto dialog = createElegantCardDialog<QString>(
        host, DialogFrame { .maxWidth = 380, .inset = OverlayStyles::dialog.windowInset });
    dialog.entry->setObjectName(QStringLiteral("DesktopContextEntry"));
    const OverlayCloser<QString> closer = dialog.closer();
    ElegantCard* card = dialog.card;

    QVBoxLayout* column = card->bodyLayout();
    auto* heading = new KitLabel(title, KitText::title, ink(&AppTheme::txtPrimary), card);
    heading->setObjectName(QStringLiteral("entryTitle"));
    column->addWidget(heading);
    Zoom::addSpacing(card, column, 12);
    auto* field = new ElegantTextField(card);
    field->setObjectName(QStringLiteral("entryField"));
    field->setHint(hint);
    field->setAutofocus(true);
    column->addWidget(field);
    Zoom::addSpacing(card, column, 16);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    TextActionButtonStyle cancelStyle = TextActionButtonStyles::standard;
    cancelStyle.label = cancelStyle.label.withWeight(600);
    auto* cancel = new TextActionButton(QStringLiteral("Cancel"), card, cancelStyle);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(cancel, 0, Qt::AlignVCenter);
    row->addStretch(1);
    PrimaryButtonStyle addStyle = PrimaryButtonStyles::standard;
    addStyle.height = 44;
    addStyle.radius = OverlayStyles::dialog.buttonRadius;
    auto* add = new PrimaryButton(QStringLiteral("Add"), card, addStyle);
    add->setObjectName(QStringLiteral("confirmButton"));
    row->addWidget(add, 0, Qt::AlignVCenter);
    column->addLayout(row);
    QObject::connect(cancel, &TextActionButton::activated, cancel, [closer] { closer.dismiss(); });
    QObject::connect(add, &PrimaryButton::activated, add, [closer, field] { closer.close(field->text()); });
    QObject::connect(
        field, &ElegantTextField::submitted, field, [closer](const QString& typed) { closer.close(typed); });
    dialog.entry->open();
    // The entry takes the focus as it opens; the field is where typing goes.
    if (QWidget* editor = field->editor())
        editor->setFocus(Qt::OtherFocusReason);
    co_return co_await dialog.result();
}

QWidget* DesktopContextSettingsPage::retentionCard()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 8);
    column->addWidget(new ElegantSectionLabel(QStringLiteral("How long I keep it")));
    auto* control = new ElegantSegmentedControl({ { 1, QStringLiteral("1 day") },
        { 7, QStringLiteral("7 days") }, { 30, QStringLiteral("30 days") } });
    control->setObjectName(QStringLiteral("retentionChoice"));
    control->setSelectedValue(_vm->state().settings->retentionDays);
    connect(control, &ElegantSegmentedControl::valueChosen, _vm,
        [this](const QVariant& value) { _vm->setRetention(value.toInt()); });
    column->addWidget(control, 0, Qt::AlignLeft);
    return card(body);
}

QWidget* DesktopContextSettingsPage::deleteRow()
{
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(
        text(QStringLiteral("Delete everything I've captured"), KitText::small, &AppTheme::txtPrimary), 1);
    auto* button = new TextActionButton(QStringLiteral("Delete"));
    connect(button, &TextActionButton::activated, this, &DesktopContextSettingsPage::askDeleteEverything);
    row->addWidget(button);
    return card(body);
}

void DesktopContextSettingsPage::askDeleteEverything()
{
    QPointer<DesktopContextSettingsPage> self(this);
    auto ask = [](QPointer<DesktopContextSettingsPage> page) -> QCoro::Task<> {
        if (!page)
            co_return;
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        auto* intro = new KitLabel(
            QStringLiteral("This removes every screen I've read on this account. It can't be undone."),
            KitText::small, ink(&AppTheme::txtSecondary));
        column->addWidget(intro);
        auto* summaries
            = new QCheckBox(QStringLiteral("Also delete the daily summaries I wrote from what I saw?"));
        column->addWidget(summaries);
        // The dialog deletes its body when it closes: the choice is kept here.
        auto included = std::make_shared<bool>(false);
        QObject::connect(summaries, &QCheckBox::toggled, summaries, [included](bool on) { *included = on; });
        ElegantConfirmOptions options;
        options.bodyWidget = body;
        options.destructive = true;
        const QString title = QStringLiteral("Delete everything I've captured?");
        const QString confirm = QStringLiteral("Delete everything");
        const std::optional<bool> answer = co_await showElegantConfirm(page, title, confirm, options);
        if (!page || answer != true)
            co_return;
        page->_vm->deleteEverything(*included);
    };
    runDetached(ask(self));
}
