#include "features/desktop_context/desktop_context_settings_page.h"

#include "base/async.h"
#include "features/desktop_context/desktop_context_consent_flow.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/setup_list_page.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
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
    _list->setLoading(s.loading);
    _list->setErrorMessage(s.error);
    const QStringList cards = _vm->cards();
    _list->setItems(int(cards.size()), [this, cards](int index) { return buildCard(cards.at(index)); });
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
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 16);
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
    toggle->setEnabled(!_vm->state().saving);
    connect(toggle, &ElegantSwitch::toggled, _vm, [this](bool on) { _vm->toggleMaster(on); });
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    return card(body);
}

QWidget* DesktopContextSettingsPage::watchModeCard()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ElegantSectionLabel(QStringLiteral("What I watch")));
    auto* control
        = new ElegantSegmentedControl({ { QStringLiteral("everything"), QStringLiteral("Everything") },
            { QStringLiteral("selected"), QStringLiteral("Only what I pick") } });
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
    column->setSpacing(12);
    column->addWidget(new ElegantSectionLabel(QStringLiteral("What I've seen lately")));
    const QString line = _vm->seenLine();
    if (line.isEmpty()) {
        column->addWidget(
            text(QStringLiteral("Nothing captured yet."), KitText::small, &AppTheme::txtTertiary));
    } else {
        column->addWidget(text(line, KitText::small, &AppTheme::txtPrimary));
        const auto& top = _vm->state().summary->topApplications;
        auto* chips = new QHBoxLayout;
        chips->setSpacing(8);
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
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QString title = excluded
        ? (apps ? QStringLiteral("Apps I never look at") : QStringLiteral("Websites I never look at"))
        : (apps ? QStringLiteral("Apps I watch") : QStringLiteral("Websites I watch"));
    column->addWidget(new ElegantSectionLabel(title));
    if (excluded && apps)
        column->addWidget(
            text(QStringLiteral("Always off-limits: password managers, sign-in, keyring, PIN-entry and "
                                "administrator password prompts."),
                KitText::small, &AppTheme::txtTertiary));
    for (const DesktopContextExclusion& entry : entries) {
        auto* row = new QHBoxLayout;
        row->addWidget(text(entry.label, KitText::small, &AppTheme::txtPrimary), 1);
        auto* remove = new TextActionButton(QStringLiteral("Remove"));
        const QString matchType = entry.matchType;
        const QString value = entry.value;
        connect(remove, &TextActionButton::activated, _vm,
            [this, excluded, matchType, value] { _vm->removeEntry(excluded, matchType, value); });
        row->addWidget(remove);
        column->addLayout(row);
    }
    auto* add = new QHBoxLayout;
    auto* field = new QLineEdit;
    field->setPlaceholderText(
        apps ? QStringLiteral("App name or executable") : QStringLiteral("example.com"));
    auto* button = new TextActionButton(QStringLiteral("Add"));
    const auto submit = [this, field, excluded, apps] {
        const QString typed = field->text().trimmed();
        if (typed.isEmpty())
            return;
        if (apps)
            _vm->addApplication(
                excluded, DesktopContextExclusion::fromText(QStringLiteral("application"), typed));
        else
            _vm->addWebsite(excluded, typed);
    };
    connect(button, &TextActionButton::activated, field, submit);
    connect(field, &QLineEdit::returnPressed, field, submit);
    add->addWidget(field, 1);
    add->addWidget(button);
    column->addLayout(add);
    return card(body);
}

QWidget* DesktopContextSettingsPage::retentionCard()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ElegantSectionLabel(QStringLiteral("How long I keep it")));
    auto* control = new ElegantSegmentedControl({ { 1, QStringLiteral("1 day") },
        { 7, QStringLiteral("7 days") }, { 30, QStringLiteral("30 days") } });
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
