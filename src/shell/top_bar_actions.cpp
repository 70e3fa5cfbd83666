#include "shell/top_bar_actions.h"

#include "account_state/auth_state.h"
#include "base/async.h"
#include "data/core/help_topic.h"
#include "navigation/route_location.h"
#include "navigation/router.h"
#include "navigation/shell_chrome_state.h"
#include "shell/shell_icons.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QHBoxLayout>

namespace {

ConversationFilesSlot::Factory& filesFactory()
{
    static ConversationFilesSlot::Factory factory;
    return factory;
}

} // namespace

namespace TopBar {

// --- ThemeToggleAction

ThemeToggleAction::ThemeToggleAction(QWidget* parent)
    : ElegantIconButton(KitIcon::monitor, QString(), parent, actionStyle)
{
    setObjectName(QStringLiteral("themeToggleAction"));
    connect(this, &ElegantIconButton::activated, this, [] { ThemeProvider::instance().cycle(); });
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, &ThemeToggleAction::sync);
    sync();
}

QString ThemeToggleAction::tooltipFor(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return QStringLiteral("Theme: Light");
    case ThemeMode::dark:
        return QStringLiteral("Theme: Dark");
    case ThemeMode::system:
        break;
    }
    return QStringLiteral("Theme: System");
}

KitIcon ThemeToggleAction::iconFor(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return KitIcon::sun;
    case ThemeMode::dark:
        return KitIcon::moon;
    case ThemeMode::system:
        break;
    }
    return KitIcon::monitor;
}

void ThemeToggleAction::sync()
{
    const ThemeMode mode = ThemeProvider::instance().themeMode();
    setIcon(iconFor(mode));
    setToolTip(tooltipFor(mode));
    setAccessibleName(tooltipFor(mode));
}

// --- TerminalToggleAction

TerminalToggleAction::TerminalToggleAction(QWidget* parent)
    : ElegantIconButton(shell_icons::glyphFor(QStringLiteral("terminal.svg")), QString(), parent, actionStyle)
{
    setObjectName(QStringLiteral("terminalToggleAction"));
    setActiveColour(QColor::fromRgba(activeTint));
    connect(this, &ElegantIconButton::activated, this, [] { ShellChromeState::instance().toggleConsole(); });
    connect(
        &ShellChromeState::instance(), &ShellChromeState::consoleChanged, this, &TerminalToggleAction::sync);
    sync();
}

QString TerminalToggleAction::tooltipFor(bool consoleVisible)
{
    return consoleVisible ? QStringLiteral("Hide console") : QStringLiteral("Show console");
}

void TerminalToggleAction::sync()
{
    const bool visible = ShellChromeState::instance().consoleVisible();
    setActive(visible);
    setToolTip(tooltipFor(visible));
    setAccessibleName(tooltipFor(visible));
}

// --- HelpAction

HelpAction::HelpAction(QWidget* parent, std::function<void()> onTap)
    : ElegantIconButton(KitIcon::lifeBuoy, QStringLiteral("Contact us"), parent, actionStyle)
    , _onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("helpAction"));
    setAccessibleName(QStringLiteral("Contact us"));
    connect(this, &ElegantIconButton::activated, this, [this] {
        if (_onTap) {
            _onTap();
            return;
        }
        if (Router* router = routerFor(this))
            runDetached(router->push(defaultLocation(authState().isAuthenticated())));
    });
}

QString HelpAction::defaultLocation(bool signedIn)
{
    return signedIn ? QStringLiteral("/settings/contact") : QStringLiteral("/contact");
}

} // namespace TopBar

// --- ConversationFilesSlot

void ConversationFilesSlot::setFactory(Factory factory)
{
    filesFactory() = std::move(factory);
}

ConversationFilesSlot::ConversationFilesSlot(ArtifactPanelController* panel, QWidget* parent)
    : QWidget(parent)
    , _panel(panel)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (panel)
        connect(panel, &ArtifactPanelController::changed, this, &ConversationFilesSlot::sync);
    sync();
}

void ConversationFilesSlot::sync()
{
    std::optional<QString> id = _panel ? _panel->activeConversationId() : std::nullopt;
    if (id && id->isEmpty())
        id.reset();
    // A factory installed later is picked up on the next change.
    const bool wantContent = id && filesFactory();
    if (id == _conversationId && wantContent == (_content != nullptr))
        return;
    _conversationId = id;
    if (_content) {
        _content->hide();
        _content->deleteLater();
        _content = nullptr;
    }
    if (wantContent) {
        _content = filesFactory()(*id, popupWidth);
        if (_content)
            layout()->addWidget(_content);
    }
    emit contentChanged();
}

// --- MiddleColumnToggle

MiddleColumnToggle::MiddleColumnToggle(QWidget* parent)
    : ElegantIconButton(KitIcon::panelLeftClose, QString(), parent, TopBar::actionStyle)
{
    connect(
        this, &ElegantIconButton::activated, this, [] { ShellChromeState::instance().toggleMiddleColumn(); });
    connect(&ShellChromeState::instance(), &ShellChromeState::middleColumnChanged, this,
        &MiddleColumnToggle::sync);
    sync();
}

QString MiddleColumnToggle::tooltipFor(bool collapsed)
{
    return collapsed ? QStringLiteral("Show conversation list") : QStringLiteral("Hide conversation list");
}

KitIcon MiddleColumnToggle::iconFor(bool collapsed)
{
    return collapsed ? KitIcon::panelLeftOpen : KitIcon::panelLeftClose;
}

void MiddleColumnToggle::sync()
{
    const bool collapsed = ShellChromeState::instance().middleColumnCollapsed();
    setIcon(iconFor(collapsed));
    setToolTip(tooltipFor(collapsed));
    setAccessibleName(tooltipFor(collapsed));
}

// --- OpenArtifactAction

OpenArtifactAction::OpenArtifactAction(ArtifactPanelController* panel, QWidget* parent)
    : ElegantIconButton(KitIcon::panelRightClose, QString(), parent, TopBar::actionStyle)
    , _panel(panel)
{
    connect(this, &ElegantIconButton::activated, this, [this] {
        if (_panel)
            _panel->toggleVisibility();
    });
    if (panel)
        connect(panel, &ArtifactPanelController::changed, this, &OpenArtifactAction::sync);
    sync();
}

QString OpenArtifactAction::tooltipFor(bool panelVisible)
{
    return panelVisible ? QStringLiteral("Hide document panel") : QStringLiteral("Show document panel");
}

KitIcon OpenArtifactAction::iconFor(bool panelVisible)
{
    return panelVisible ? KitIcon::panelRightClose : KitIcon::panelRightOpen;
}

bool OpenArtifactAction::applies() const
{
    return _panel && _panel->openArtifact().has_value();
}

void OpenArtifactAction::sync()
{
    const bool visible = !_panel || _panel->isVisible();
    setIcon(iconFor(visible));
    setToolTip(tooltipFor(visible));
    setAccessibleName(tooltipFor(visible));
}

// --- ShellHelpAction

ShellHelpAction::ShellHelpAction(QWidget* parent)
    : ElegantIconButton(shell_icons::glyphFor(QStringLiteral("help.svg")), QStringLiteral("Help"), parent,
        TopBar::actionStyle)
{
    setAccessibleName(QStringLiteral("Help"));
    connect(this, &ElegantIconButton::activated, this, [this] {
        if (Router* router = routerFor(this))
            router->go(locationFor(router->currentLocation()));
    });
}

QString ShellHelpAction::locationFor(const QString& location)
{
    return helpCentreLocationFor(route_location::split(location).path);
}
