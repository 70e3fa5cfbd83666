#include "shell/desktop_main_pane_top_bar.h"

#include "base/after_frame.h"
#include "navigation/page_chrome.h"
#include "navigation/router.h"
#include "navigation/shell_chrome_state.h"
#include "shell/page_top_bar.h"
#include "shell/shell_slots.h"
#include "shell/top_bar_actions.h"
#include "shell/windows_caption_overlay.h"
#include "shell/windows_menu_buttons.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QVBoxLayout>

namespace {

// Opening a document collapses the middle column, closing it expands it
// again; once per panel, for as long as the panel lives.
void linkArtifactPanelToChrome(ArtifactPanelController* panel)
{
    static const char* const linkedMark = "veskLinkedToShellChrome";
    if (!panel || panel->property(linkedMark).toBool())
        return;
    panel->setProperty(linkedMark, true);
    QObject::connect(panel, &ArtifactPanelController::middleColumnCollapseRequested,
        &ShellChromeState::instance(),
        [](bool collapsed) { ShellChromeState::instance().setMiddleColumnCollapsed(collapsed); });
}

} // namespace

DesktopMainPaneTopBar::DesktopMainPaneTopBar(ArtifactPanelController* panel, QWidget* parent)
    : QWidget(parent)
{
    linkArtifactPanelToChrome(panel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _bar = new PageTopBar(this);
    layout->addWidget(_bar);
    _bar->setMenuButtons(new WindowsMenuButtons, WindowsMenuButtons::barWidth);
    if (ShellSlots::instance().teamPill)
        _bar->setCenter(ShellSlots::instance().teamPill());

    _files = new ConversationFilesSlot(panel, this);
    _middleToggle = new MiddleColumnToggle(this);
    _openArtifact = new OpenArtifactAction(panel, this);
    _help = new ShellHelpAction(this);
    for (QWidget* action : { static_cast<QWidget*>(_files), static_cast<QWidget*>(_middleToggle),
             static_cast<QWidget*>(_openArtifact), static_cast<QWidget*>(_help) })
        action->hide();
    connect(_files, &ConversationFilesSlot::contentChanged, this, &DesktopMainPaneTopBar::scheduleRebuild);
    if (panel)
        connect(panel, &ArtifactPanelController::changed, this, &DesktopMainPaneTopBar::scheduleRebuild);
    connect(&PageChromeRegistry::instance(), &PageChromeRegistry::currentChanged, this,
        &DesktopMainPaneTopBar::scheduleRebuild);
    if (Router* router = routerFor(this)) {
        connect(router, &Router::stackChanged, this, &DesktopMainPaneTopBar::rebuild);
        // The router's trail takes the new location after the stacks have
        // changed: whether Back has somewhere to go is known only then.
        connect(router, &Router::locationChanged, this, &DesktopMainPaneTopBar::scheduleRebuild);
    }
    rebuild();
    afterFrame(this, [] { shellTopBarMounted().setValue(true); });
}

DesktopMainPaneTopBar::~DesktopMainPaneTopBar()
{
    shellTopBarMounted().setValue(false);
}

QString DesktopMainPaneTopBar::helpLocationFor(const QString& location)
{
    return ShellHelpAction::locationFor(location);
}

void DesktopMainPaneTopBar::scheduleRebuild()
{
    // Pages push their chrome while they are being built: never rebuild inside that build.
    if (_rebuildQueued)
        return;
    _rebuildQueued = true;
    afterFrame(this, [this] { catchUp(); });
}

QList<QWidget*> DesktopMainPaneTopBar::shownActions() const
{
    QList<QWidget*> actions;
    for (const auto& action : _shown) {
        if (action)
            actions << action;
    }
    return actions;
}

void DesktopMainPaneTopBar::rebuild()
{
    _rebuildQueued = false;
    const PageChrome& chrome = PageChromeRegistry::instance().current();
    Router* router = routerFor(this);
    const QString title = pageChromeTitle(chrome, router ? router->currentState().fullPath : QString());
    _bar->setTitle(title.isEmpty() ? std::nullopt : std::optional<QString>(title));
    // Unless the page says, Back shows wherever the one back step has a page
    // to go to (the keys and the mouse's back button take the same step).
    _bar->setShowBack(
        chrome.showBack.value_or((router && router->canGoBack()) || static_cast<bool>(chrome.onBack)));
    _bar->setOnBack(chrome.onBack);
    QList<QPointer<QWidget>> actions = chrome.actions;
    if (_files->hasContent())
        actions << QPointer<QWidget>(_files);
    if (!chrome.hideShellToggles) {
        actions << QPointer<QWidget>(_middleToggle);
        if (_openArtifact->applies())
            actions << QPointer<QWidget>(_openArtifact);
    }
    actions << QPointer<QWidget>(_help);
    _shown = actions;
    _bar->setActions(actions);
    // The bar lets go of actions it no longer shows: keep the shell's own.
    for (QWidget* own : { static_cast<QWidget*>(_files), static_cast<QWidget*>(_middleToggle),
             static_cast<QWidget*>(_openArtifact) }) {
        if (!actions.contains(QPointer<QWidget>(own))) {
            own->setParent(this);
            own->hide();
        }
    }
}
