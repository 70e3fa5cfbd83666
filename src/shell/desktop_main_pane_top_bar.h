#pragma once

#include <QPointer>
#include <QWidget>

class ArtifactPanelController;
class ConversationFilesSlot;
class MiddleColumnToggle;
class OpenArtifactAction;
class PageTopBar;
class ShellHelpAction;

// The shell's top bar: a PageTopBar showing the current page chrome (rebuilt
// after the frame in which the chrome changed), the window menu buttons, the
// team pill slot in the centre and, after the page's actions, the shell's
// own: the conversation files slot (while it has something to show), the
// middle-column toggle and the document panel toggle (while an artifact is
// open) unless the chrome hides the shell toggles, and help. While it exists,
// shellTopBarMounted() is true.
class DesktopMainPaneTopBar : public QWidget {
    Q_OBJECT
public:
    // Follows `panel` (not owned; null: no document panel actions).
    explicit DesktopMainPaneTopBar(ArtifactPanelController* panel, QWidget* parent = nullptr);
    ~DesktopMainPaneTopBar() override;

    PageTopBar* bar() const { return _bar; }
    ConversationFilesSlot* filesSlot() const { return _files; }
    MiddleColumnToggle* middleColumnToggle() const { return _middleToggle; }
    OpenArtifactAction* openArtifactAction() const { return _openArtifact; }
    ShellHelpAction* helpAction() const { return _help; }
    // The actions shown now, in order.
    QList<QWidget*> shownActions() const;
    // Rebuilds from the current chrome now.
    void rebuild();
    // Runs a rebuild still waiting for the next frame now: a back key that
    // comes before it reads the Back of the page just shown.
    void catchUp()
    {
        if (_rebuildQueued)
            rebuild();
    }
    // The help address of a location: "/profile/help?topic=<name>" or "/profile/help".
    static QString helpLocationFor(const QString& location);

private:
    void scheduleRebuild();

    PageTopBar* _bar;
    ConversationFilesSlot* _files;
    MiddleColumnToggle* _middleToggle;
    OpenArtifactAction* _openArtifact;
    ShellHelpAction* _help;
    QList<QPointer<QWidget>> _shown;
    bool _rebuildQueued = false;
};
