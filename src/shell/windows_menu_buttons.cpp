#include "shell/windows_menu_buttons.h"

#include "base/async.h"
#include "navigation/router.h"
#include "navigation/shell_chrome_state.h"
#include "platform/window_manager.h"
#include "shell/shell_slots.h"
#include "shell/update_notices.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_provider.h"
#include "ui/style/zoom_provider.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace {

// The user-initiated check: the manifest is asked now and the outcome is
// told over `context`'s window (download card, latest-version or failure toast).
void runUpdateCheck(QWidget* context)
{
    const QPointer<QWidget> place(context);
    runDetached(runUserInitiatedUpdateCheck(place));
}

std::function<void(QWidget*)>& updateCheck()
{
    static std::function<void(QWidget*)> check = &runUpdateCheck;
    return check;
}

class MenuBarLabel : public KitTapWidget {
public:
    MenuBarLabel(const QString& text, std::function<void()> onTap, QWidget* parent)
        : KitTapWidget(std::move(onTap), parent)
        , _text(text)
    {
        setAccessibleName(text);
    }
    QSize sizeHint() const override { return { 59, 28 }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isHovered()) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::bgCard(this));
            p.drawRoundedRect(rect(), 6, 6);
        }
        QFont font = AppTheme::text(this, TextRole::bodyMedium).font;
        font.setPixelSize(14);
        p.setFont(font);
        p.setPen(isHovered() ? AppTheme::txtPrimary(this) : AppTheme::txtSecondary(this));
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QString _text;
};

// One row of a menu: the action it runs, its text, the shortcut hint and
// whether a divider sits above it. Each menu is built from its table, and
// the chosen row comes back as its action.
template<typename Action> struct MenuRow {
    Action action;
    const char* label;
    const char* hint;
    bool dividerBefore = false;
};

using FileAction = WindowsMenuButtons::FileAction;
using ViewAction = WindowsMenuButtons::ViewAction;

constexpr MenuRow<FileAction> fileRows[] {
    { FileAction::checkForUpdates, "Check for Updates…", "" },
    { FileAction::settings, "Settings…", "Ctrl+," },
    { FileAction::exit, "Exit", "Alt+F4", true },
};

constexpr MenuRow<ViewAction> viewRows[] {
    { ViewAction::toggleDarkMode, "Toggle Dark Mode", "Ctrl+Shift+D" },
    { ViewAction::toggleDocumentPanel, "Toggle Document Panel", "Ctrl+." },
    { ViewAction::toggleConsole, "Toggle Console", "Ctrl+`" },
    { ViewAction::zoomIn, "Zoom In", "Ctrl+=", true },
    { ViewAction::zoomOut, "Zoom Out", "Ctrl+-" },
    { ViewAction::actualSize, "Actual Size", "Ctrl+0" },
};

template<typename Action, std::size_t N>
QList<ElegantPopupItem<Action>> popupItems(const MenuRow<Action> (&rows)[N])
{
    QList<ElegantPopupItem<Action>> items;
    for (const MenuRow<Action>& row : rows) {
        ElegantPopupItem<Action> item { row.action, QString::fromUtf8(row.label) };
        item.trailingHint = QString::fromUtf8(row.hint);
        item.dividerBefore = row.dividerBefore;
        items << item;
    }
    return items;
}

} // namespace

WindowsMenuButtons::WindowsMenuButtons(QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(barWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, row, 2);
    _file = new MenuBarLabel(
        QStringLiteral("File"), [this] { openFileMenu(); }, this);
    _view = new MenuBarLabel(
        QStringLiteral("View"), [this] { openViewMenu(); }, this);
    row->addWidget(_file);
    row->addWidget(_view);
}

void WindowsMenuButtons::setUpdateCheck(std::function<void(QWidget*)> check)
{
    updateCheck() = check ? std::move(check) : std::function<void(QWidget*)>(&runUpdateCheck);
}

void WindowsMenuButtons::openFileMenu()
{
    QPointer<WindowsMenuButtons> self(this);
    ElegantPopupOptions options;
    options.menuWidth = 240;
    showElegantPopup<FileAction>(
        _file, popupItems(fileRows),
        [self](FileAction action) {
            if (self)
                self->runFileItem(action);
        },
        options);
}

void WindowsMenuButtons::openViewMenu()
{
    QPointer<WindowsMenuButtons> self(this);
    ElegantPopupOptions options;
    options.menuWidth = 260;
    showElegantPopup<ViewAction>(
        _view, popupItems(viewRows),
        [self](ViewAction action) {
            if (self)
                self->runViewItem(action);
        },
        options);
}

void WindowsMenuButtons::runFileItem(FileAction action)
{
    switch (action) {
    case FileAction::checkForUpdates:
        if (updateCheck())
            updateCheck()(this);
        return;
    case FileAction::settings:
        if (Router* router = routerFor(this))
            router->go(QStringLiteral("/settings/accounts"));
        return;
    case FileAction::exit:
        WindowManager::instance().close();
        return;
    }
}

void WindowsMenuButtons::runViewItem(ViewAction action)
{
    switch (action) {
    case ViewAction::toggleDarkMode:
        ThemeProvider::instance().toggleDark();
        return;
    case ViewAction::toggleDocumentPanel:
        if (ShellSlots::instance().toggleArtifactPanel)
            ShellSlots::instance().toggleArtifactPanel();
        return;
    case ViewAction::toggleConsole:
        ShellChromeState::instance().toggleConsole();
        return;
    case ViewAction::zoomIn:
        ZoomProvider::instance().zoomIn();
        return;
    case ViewAction::zoomOut:
        ZoomProvider::instance().zoomOut();
        return;
    case ViewAction::actualSize:
        ZoomProvider::instance().reset();
        return;
    }
}
