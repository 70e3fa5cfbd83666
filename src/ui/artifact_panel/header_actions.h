#pragma once

#include "base/loadable.h"
#include "data/chat_records/bound_artifact.h"
#include "ui/artifact_panel/artifact_panel_services.h"
#include "ui/kit/overlays/elegant_popup.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ArtifactPanelController;
class MarkdownBuffer;
class PanelIconButton;
class PanelBusyIndicator;
class QStackedLayout;

// A control that becomes PanelBusyIndicator while its action runs.
class BusySwappable : public QWidget {
    Q_OBJECT
public:
    explicit BusySwappable(QWidget* parent);
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }

protected:
    void place(QWidget* control);

private:
    QStackedLayout* _stack;
    PanelBusyIndicator* _spinner;
    bool _busy = false;
};

// Lists the saved versions of the open document (newest first) and opens the
// one picked. Hidden with fewer than two versions.
class PreviousVersionsButton : public QWidget {
    Q_OBJECT
public:
    PreviousVersionsButton(ArtifactPanelController& controller, ArtifactPanelServices services,
        qreal iconSize, QWidget* parent = nullptr);
    ~PreviousVersionsButton() override;

    // Reloads when the id differs from the one shown.
    void setDocument(const std::optional<QString>& backendArtifactId,
        const std::optional<QString>& openedFromConversationId);
    const QList<BoundArtifact>& versions() const { return _versions.valueOrEmpty(); }
    // The menu's entries in order: label and whether it is the current one.
    QList<std::pair<QString, bool>> menuEntries() const;
    void press();
    bool isMenuOpen() const { return !_menu.isClosed(); }
    void choose(const BoundArtifact& version);

private:
    QCoro::Task<> load(QString id, LoadState::Ticket ticket);

    ArtifactPanelController& _controller;
    ArtifactPanelServices _services;
    PanelIconButton* _button;
    std::optional<QString> _backendId;
    std::optional<QString> _conversationId;
    // The versions of the document shown; idle until a document is given,
    // and a document without an id has none.
    Loadable<QList<BoundArtifact>> _versions;
    ElegantPopupHandle _menu;
};

// "Open studio" for a markdown document the server marks as a manuscript.
class OpenStudioAction : public QWidget {
    Q_OBJECT
public:
    OpenStudioAction(
        ArtifactPanelController& controller, ArtifactPanelServices services, QWidget* parent = nullptr);

    void setDocument(MarkdownBuffer* buffer, const std::optional<QString>& backendArtifactId);
    void press();

private:
    void sync();
    QCoro::Task<> resolve(QPointer<MarkdownBuffer> buffer, QString id);

    ArtifactPanelController& _controller;
    ArtifactPanelServices _services;
    PanelIconButton* _button;
    QPointer<MarkdownBuffer> _buffer;
    std::optional<QString> _backendId;
    std::optional<QString> _resolvedFor;
    // The project the resolved record belongs to ("projectId" in its
    // metadata), handed to the studio for its "About this work" rail.
    std::optional<QString> _projectId;
};

// The header's download control: for markdown and CSV documents a menu of
// formats, for everything else a direct save in the file's own format.
class DownloadButton : public BusySwappable {
    Q_OBJECT
public:
    enum class Target { native, markdown, pdf, docx };

    DownloadButton(ArtifactPanelController& controller, QWidget* parent = nullptr);
    ~DownloadButton() override;

    void refresh();
    bool hasMenu() const;
    QList<std::pair<QString, Target>> menuEntries() const;
    void press();
    void handle(Target target);
    bool isMenuOpen() const { return !_popup.isClosed(); }

private:
    QCoro::Task<> exportAs(std::optional<int> format);

    ArtifactPanelController& _controller;
    PanelIconButton* _button;
    ElegantPopupHandle _popup;
};

// The header's "More" menu of an editable artifact.
class KebabMenu : public BusySwappable {
    Q_OBJECT
public:
    enum class Action { addToConversation, saveAsNew, exportSheetAsCsv, discard };

    KebabMenu(ArtifactPanelController& controller, ArtifactPanelServices services, QWidget* parent = nullptr);
    ~KebabMenu() override;

    void refresh();
    QList<std::pair<QString, Action>> entries() const;
    bool shouldOfferAddToConversation() const;
    void press();
    void handle(Action action);
    bool isMenuOpen() const { return !_popup.isClosed(); }

private:
    QCoro::Task<> addToConversation();
    QCoro::Task<> saveAsNew();

    ArtifactPanelController& _controller;
    ArtifactPanelServices _services;
    PanelIconButton* _button;
    ElegantPopupHandle _popup;
    bool _adding = false;
};
