#include "features/settings/settings_pages.h"

#include "account_state/team_context_view_model.h"
#include "base/async.h"
#include "config/brand_config.h"
#include "features/settings/ai_consent_page_factory.h"
#include "features/settings/settings_parts.h"
#include "shell/app_scaffold.h"
#include "shell/not_found_page.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/theme_provider.h"
#include "ui/style/width_class_follower.h"
#include "ui/style/zoom_scope.h"

#include <QPointer>
#include <QVBoxLayout>

using settings_parts::SettingsRow;

namespace {

void fill(QWidget* page, QWidget* child)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(child);
}

AppScaffoldOptions scrolledWithBack()
{
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    return options;
}

QString modeLabel(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return QStringLiteral("Light");
    case ThemeMode::dark:
        return QStringLiteral("Dark");
    case ThemeMode::system:
        break;
    }
    return QStringLiteral("System");
}

QWidget* checkMark()
{
    return new KitIconView(KitIcon::check, 20, fixedInk(AppTheme::accent));
}

} // namespace

// --- Settings menu

SettingsPage::SettingsPage(SettingsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    struct Entry {
        KitIcon icon;
        const char* title;
        const char* subtitle;
        const char* route;
    };
    static const Entry entries[] = {
        { KitIcon::shield, "Privacy & Settings", "Theme, notifications, and support", "/settings/privacy" },
        { KitIcon::settings, "Diagnostics", "Upload logs, copy IDs, help", "/settings/diagnostics" },
    };
    QList<QWidget*> rows;
    for (const Entry& entry : entries) {
        const QString route = QString::fromLatin1(entry.route);
        auto* row = new SettingsRow(entry.icon, QString::fromUtf8(entry.title),
            QString::fromUtf8(entry.subtitle), [this, route] { _services.pushLocation(route); });
        _rows << row;
        rows << row;
    }
    AppScaffold::fill(
        this, QStringLiteral("Settings"), settings_parts::narrowColumn(rows), scrolledWithBack());
}

// --- Theme

ThemeSettingsPage::ThemeSettingsPage(SettingsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    struct Option {
        KitIcon icon;
        const char* title;
        const char* subtitle;
        ThemeMode mode;
    };
    static const Option options[] = {
        { KitIcon::monitor, "System", "Follow your operating system setting.", ThemeMode::system },
        { KitIcon::sun, "Light", "Warm cream surfaces with high contrast text.", ThemeMode::light },
        { KitIcon::moon, "Dark", "Deep cocoa surfaces, easier on the eyes at night.", ThemeMode::dark },
    };
    ThemeProvider* provider = &_services.themeProvider();
    QList<QWidget*> rows;
    for (const Option& option : options) {
        const ThemeMode mode = option.mode;
        auto* check = checkMark();
        auto* row = new SettingsRow(
            option.icon, QString::fromUtf8(option.title), QString::fromUtf8(option.subtitle),
            [provider, mode] { provider->setThemeMode(mode); }, check);
        _options << row;
        _checks << check;
        rows << row;
    }
    connect(provider, &ThemeProvider::changed, this, &ThemeSettingsPage::render);
    AppScaffold::fill(this, QStringLiteral("Theme"), settings_parts::narrowColumn(rows), scrolledWithBack());
    render();
}

int ThemeSettingsPage::checkedOption() const
{
    for (int i = 0; i < _checks.size(); ++i) {
        if (!_checks.at(i)->isHidden())
            return i;
    }
    return -1;
}

void ThemeSettingsPage::render()
{
    const int current = static_cast<int>(_services.themeProvider().themeMode());
    for (int i = 0; i < _checks.size(); ++i)
        _checks.at(i)->setVisible(i == current);
}

// --- AI and your data

AiDataSettingsPage::AiDataSettingsPage(QWidget* parent)
    : QWidget(parent)
{
    QWidget* body = makeReadOnlyAiConsentPage();
    if (!body) {
        fill(this, new NotFoundPage(QStringLiteral("/settings/ai-and-your-data"), {}));
        return;
    }
    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    AppScaffold::fill(this, QStringLiteral("AI and your data"), body, options);
}

// --- Privacy

PrivacySettingsPage::PrivacySettingsPage(SettingsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.over(this))
{
    _model = new PrivacyViewModel(_services, this);

    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(section, column, 12);
    column->addWidget(new KitLabel(QStringLiteral("Change Password"), KitText::title));
    column->addWidget(new KitLabel(
        QStringLiteral("Update your account password"), KitText::small, ink(&AppTheme::txtSecondary)));
    auto field = [column](const QString& label, const QString& helper) {
        auto* f = new ElegantTextField;
        f->setLabel(label);
        f->setKeyboard(ElegantTextField::Keyboard::password);
        if (!helper.isEmpty())
            f->setHelperText(helper);
        column->addWidget(f);
        return f;
    };
    _current = field(
        QStringLiteral("Current Password"), QStringLiteral("Leave blank if you signed up with social media"));
    _next = field(QStringLiteral("New Password"), {});
    _confirmation = field(QStringLiteral("Confirm New Password"), {});
    _submit = new PrimaryButton(QStringLiteral("Update Password"));
    column->addWidget(_submit, 0, Qt::AlignRight);
    connect(_current, &ElegantTextField::textChanged, _model, &PrivacyViewModel::setCurrent);
    connect(_next, &ElegantTextField::textChanged, _model, &PrivacyViewModel::setNext);
    connect(_confirmation, &ElegantTextField::textChanged, _model, &PrivacyViewModel::setConfirmation);
    connect(_submit, &PrimaryButton::activated, _model, &PrivacyViewModel::submit);
    auto* card = new ElegantCard(section, CardStyles::form, nullptr);

    ThemeProvider* provider = &_services.themeProvider();
    _themeRow = new SettingsRow(KitIcon::sun, QStringLiteral("Theme"), modeLabel(provider->themeMode()),
        [provider] { provider->cycle(); });
    connect(provider, &ThemeProvider::changed, this,
        [this, provider] { _themeRow->setSubtitle(modeLabel(provider->themeMode())); });
    _rows << _themeRow;
    _rows << new SettingsRow(KitIcon::bell, QStringLiteral("Notifications"),
        QStringLiteral("Manage notification preferences"),
        [this] { _services.pushLocation(QStringLiteral("/settings/notifications")); });
    _rows << new SettingsRow(KitIcon::lifeBuoy, QStringLiteral("Help & Support"),
        QStringLiteral("Get help or contact support"),
        [this] { _services.pushLocation(QStringLiteral("/settings/contact")); });
    _rows << new SettingsRow(KitIcon::sparkles, QStringLiteral("AI and your data"),
        QStringLiteral("See what ") + BrandConfig::shortName() + QStringLiteral(" shares, and who with"),
        [this] { _services.pushLocation(QStringLiteral("/settings/ai-and-your-data")); });
    _narrowRows = new QWidget;
    auto* rowColumn = new QVBoxLayout(_narrowRows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_narrowRows, rowColumn, 12);
    for (SettingsRow* row : std::as_const(_rows))
        rowColumn->addWidget(row);

    _scaffold = AppScaffold::fill(this, QStringLiteral("Privacy & Settings"),
        settings_parts::narrowColumn({ card, _narrowRows }), scrolledWithBack());
    connect(_model, &ViewModel::changed, this, &PrivacySettingsPage::render);
    render();
    applyWidth();
    // The title and the rows follow the width class, which the zoom moves too.
    layout_breakpoint::followWidthClass(this, [this] { applyWidth(); });
}

void PrivacySettingsPage::applyWidth()
{
    const bool expanded = layout_breakpoint::isExpanded(this);
    _narrowRows->setVisible(!expanded);
    _scaffold->setTitle(expanded ? QStringLiteral("Update Password") : QStringLiteral("Privacy & Settings"));
}

void PrivacySettingsPage::render()
{
    const PrivacyState& s = _model->state();
    for (auto [field, text] :
        { std::pair { _current, s.current }, { _next, s.next }, { _confirmation, s.confirmation } }) {
        if (field->text() != text)
            field->setText(text);
    }
    _submit->setText(s.updating ? QStringLiteral("Updating…") : QStringLiteral("Update Password"));
    _submit->setBusy(s.updating);
    _submit->setEnabled(_model->canSubmit());
}

// --- Copy IDs

CopyIdsPage::CopyIdsPage(SettingsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.over(this))
{
    _model = new CopyIdsViewModel(_services, this);
    QList<QWidget*> rows;
    const QList<CopyRow> current = _model->rows();
    for (const CopyRow& row : current) {
        const KitIcon icon = row.kind == CopyRow::Kind::userId ? KitIcon::user
            : row.kind == CopyRow::Kind::token                 ? KitIcon::lock
                                                               : KitIcon::hash;
        const CopyRow::Kind kind = row.kind;
        auto* widget = new SettingsRow(icon, row.label, row.shownValue, [this, kind] { _model->copy(kind); });
        _rows << widget;
        rows << widget;
    }
    connect(_model, &ViewModel::changed, this, &CopyIdsPage::render);
    connect(&TeamContextViewModel::instance(), &TeamContextViewModel::changed, this, &CopyIdsPage::render);
    AppScaffold::fill(
        this, QStringLiteral("Copy IDs"), settings_parts::narrowColumn(rows), scrolledWithBack());
    render();
}

void CopyIdsPage::render()
{
    const QList<CopyRow> current = _model->rows();
    for (int i = 0; i < current.size() && i < _rows.size(); ++i) {
        const CopyRow& row = current.at(i);
        _rows.at(i)->setSubtitle(row.shownValue);
        QWidget* trailing = nullptr;
        if (row.busy)
            trailing = new CircularLoader;
        else if (row.enabled)
            trailing = new KitIconView(KitIcon::copy, 18, ink(&AppTheme::txtSecondary));
        else
            trailing = new QWidget;
        _rows.at(i)->setTrailing(trailing);
        _rows.at(i)->card()->setTappable(row.enabled && !row.busy);
    }
}

// --- Diagnostics

DiagnosticsSettingsPage::DiagnosticsSettingsPage(SettingsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.over(this))
{
    QList<QWidget*> rows;
    for (const copy_ids::DiagnosticsRow& row : copy_ids::diagnosticsRows(_services.role())) {
        using Action = copy_ids::DiagnosticsRow::Action;
        const KitIcon icon = row.action == Action::uploadLogs ? KitIcon::upload
            : row.action == Action::copy                      ? KitIcon::copy
            : row.action == Action::contact                   ? KitIcon::mail
                                                              : KitIcon::rocket;
        const Action action = row.action;
        auto* widget = new SettingsRow(icon, row.title, row.subtitle, [this, action] { run(action); });
        _rows << widget;
        rows << widget;
    }
    AppScaffold::fill(
        this, QStringLiteral("Diagnostics"), settings_parts::narrowColumn(rows), scrolledWithBack());
}

void DiagnosticsSettingsPage::run(copy_ids::DiagnosticsRow::Action action)
{
    using Action = copy_ids::DiagnosticsRow::Action;
    switch (action) {
    case Action::uploadLogs: {
        auto upload = _services.uploadLogs;
        runDetached(upload(this));
        break;
    }
    case Action::copy:
        _services.copySheet(this);
        break;
    case Action::contact:
        _services.navigationFor(this).navigate(QStringLiteral("/settings/contact"));
        break;
    case Action::newFlow: {
        const QPointer<DiagnosticsSettingsPage> self(this);
        auto reset = _services.resetVerticalOnboarding;
        runDetached(
            [](QPointer<DiagnosticsSettingsPage> page, std::function<QCoro::Task<>()> call) -> QCoro::Task<> {
                co_await call();
                if (page)
                    page->_services.navigationFor(page).navigate(QStringLiteral("/onboarding/vertical"));
            }(self, reset));
        break;
    }
    }
}
