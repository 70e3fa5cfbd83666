#pragma once

#include <QWidget>

#include <functional>

class ArtifactPanelController;

// Widgets that later features bring into the desktop shell. Each factory is
// called when the shell needs the widget and may be unset, in which case the
// place stays empty. Install them before the shell is first built.
struct ShellSlots {
    using Factory = std::function<QWidget*()>;
    Factory conversationSidebar; // middle column of the conversation mode, 280 wide
    Factory scopeMenuColumn; // middle column of the scope mode
    Factory teamPill; // centre of the shell's top bar
    Factory composerHost; // floating composer pinned to the main pane's bottom
    Factory artifactPanel; // right of the main pane
    Factory statusChip; // desktop-context status chip in the rail
    // The same chip in its label form, for the compact assistant page's strip.
    std::function<QWidget*(QWidget* parent)> compactStatusChip;
    // The same chip in its floating pill: at the top right of a narrow
    // window, over the page. The pill's widget keeps
    // floatingStatusPillShadow logical pixels on every side for its shadow.
    Factory floatingStatusPill;
    int floatingStatusPillShadow = 0;
    std::function<void()> toggleArtifactPanel; // Ctrl + full stop, View menu
    // The application's artifact panel state, which the top bar follows (not
    // owned); null: no panel.
    ArtifactPanelController* artifactPanelController = nullptr;

    static ShellSlots& instance();
};
