#pragma once

#include "ui/kit/elegant_icon_button.h"
#include "ui/style/theme_provider.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// The small buttons of the window top bars (kit icon buttons with an 18-pixel
// glyph). They live in a namespace of their own: the help catalogue already
// has a record called HelpAction.
namespace TopBar {

inline constexpr ElegantIconButtonStyle actionStyle { 36, 18 };

// Cycles the theme mode (system, light, dark); the icon and the tooltip
// ("Theme: System", "Theme: Light", "Theme: Dark") follow the current mode.
class ThemeToggleAction : public ElegantIconButton {
    Q_OBJECT
public:
    explicit ThemeToggleAction(QWidget* parent = nullptr);
    static QString tooltipFor(ThemeMode mode);
    static KitIcon iconFor(ThemeMode mode);

private:
    void sync();
};

// Shows or hides the debug console; drawn active (tinted 0xFF6A3D94) while
// the console is visible, with the tooltip "Hide console", else "Show console".
class TerminalToggleAction : public ElegantIconButton {
    Q_OBJECT
public:
    static constexpr QRgb activeTint = 0xFF6A3D94;
    explicit TerminalToggleAction(QWidget* parent = nullptr);
    static QString tooltipFor(bool consoleVisible);

private:
    void sync();
};

// "Contact us": runs the given handler; without one it pushes
// "/settings/contact" for a signed-in user and "/contact" otherwise.
class HelpAction : public ElegantIconButton {
    Q_OBJECT
public:
    explicit HelpAction(QWidget* parent = nullptr, std::function<void()> onTap = {});
    // Where the default handler goes.
    static QString defaultLocation(bool signedIn);

private:
    std::function<void()> _onTap;
};

} // namespace TopBar

class ArtifactPanelController;

// The shell top bar's own actions.

// The files of the conversation in view: while the artifact panel's active
// conversation id is not empty, the widget the installed factory builds for
// that conversation (with a 320-pixel popup), built afresh when the id
// changes; empty otherwise, and empty while no factory is installed.
class ConversationFilesSlot : public QWidget {
    Q_OBJECT
public:
    static constexpr int popupWidth = 320;
    using Factory = std::function<QWidget*(const QString& conversationId, int popupWidth)>;
    // The conversation files icon; installed once by the application.
    static void setFactory(Factory factory);

    // Follows `panel`'s active conversation (null: none, the slot stays empty).
    explicit ConversationFilesSlot(ArtifactPanelController* panel, QWidget* parent = nullptr);
    // Whether the slot shows something (the top bar leaves it out otherwise).
    bool hasContent() const { return _content != nullptr; }
    std::optional<QString> conversationId() const { return _conversationId; }
    QWidget* content() const { return _content; }

Q_SIGNALS:
    void contentChanged();

private:
    void sync();
    QPointer<ArtifactPanelController> _panel;
    std::optional<QString> _conversationId;
    QPointer<QWidget> _content;
};

// Collapses or expands the shell's middle column; "Hide conversation list"
// while it is expanded, "Show conversation list" while collapsed.
class MiddleColumnToggle : public ElegantIconButton {
    Q_OBJECT
public:
    explicit MiddleColumnToggle(QWidget* parent = nullptr);
    static QString tooltipFor(bool collapsed);
    static KitIcon iconFor(bool collapsed);

private:
    void sync();
};

// Shows or hides the document panel while an artifact is open in it; "Hide
// document panel" while the panel is visible, "Show document panel" while hidden.
class OpenArtifactAction : public ElegantIconButton {
    Q_OBJECT
public:
    // Toggles `panel` (null: no panel, the action never applies).
    explicit OpenArtifactAction(ArtifactPanelController* panel, QWidget* parent = nullptr);
    static QString tooltipFor(bool panelVisible);
    static KitIcon iconFor(bool panelVisible);
    // Whether the top bar shows it: an artifact is open.
    bool applies() const;

private:
    void sync();
    QPointer<ArtifactPanelController> _panel;
};

// "Help": goes to the help hub on the topic of the current path.
class ShellHelpAction : public ElegantIconButton {
    Q_OBJECT
public:
    explicit ShellHelpAction(QWidget* parent = nullptr);
    // "/profile/help?topic=<name>" for a location whose path has a help topic, else "/profile/help".
    static QString locationFor(const QString& location);
};
