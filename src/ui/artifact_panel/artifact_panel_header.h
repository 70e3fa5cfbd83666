#pragma once

#include "ui/artifact_panel/artifact_panel_services.h"

#include <QPointer>
#include <QWidget>

class Artifact;
class ArtifactPanelController;
class ArtifactViewModeController;
class DownloadButton;
class KebabMenu;
class OpenStudioAction;
class PanelIconButton;
class PreviousVersionsButton;
class QHBoxLayout;
class QLabel;
class GlyphIdentity;
class ViewModeToggle;

// The bar at the top of the artifact panel. While a file loads (or failed
// to) it shows the file's name and a close button; with an artifact open,
// from left to right: the format glyph (a click copies the file's link), the
// unsaved-changes dot, leading extra actions, then the markdown view-mode
// toggle, copy, previous versions, save, download, "More", open in studio,
// trailing extra actions and close. Everything is derived from the
// controller on refresh(); the header keeps no artifact state of its own.
class ArtifactPanelHeader : public QWidget {
    Q_OBJECT
public:
    ArtifactPanelHeader(ArtifactPanelController& controller, ArtifactViewModeController* viewMode,
        ArtifactPanelServices services, QWidget* parent = nullptr);

    void refresh();

    // The save control's label for the controller's state now.
    static QString saveLabel(const ArtifactPanelController& controller);
    static bool canSave(const ArtifactPanelController& controller);

    // For tests: what is shown.
    bool isLoadingHeader() const;
    QString loadingTitle() const;
    QStringList visibleActions() const;
    PanelIconButton* saveButton() const { return _save; }
    DownloadButton* downloadButton() const { return _download; }
    KebabMenu* kebabMenu() const { return _kebab; }
    PreviousVersionsButton* versionsButton() const { return _versions; }
    OpenStudioAction* studioAction() const { return _studio; }
    GlyphIdentity* glyph() const { return _glyph; }
    ViewModeToggle* viewModeToggle() const { return _toggle; }
    void pressCopy();
    void pressSave();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> save();
    void rebuildExtensions();

    ArtifactPanelController& _controller;
    QPointer<ArtifactViewModeController> _viewMode;
    ArtifactPanelServices _services;
    QWidget* _loadingRow;
    QLabel* _loadingTitle;
    QWidget* _fullRow;
    QHBoxLayout* _row;
    GlyphIdentity* _glyph;
    QWidget* _dirtyDot;
    QWidget* _leading;
    ViewModeToggle* _toggle;
    QWidget* _toggleDivider;
    PanelIconButton* _copy;
    PreviousVersionsButton* _versions;
    QWidget* _saveSlot;
    PanelIconButton* _save;
    QWidget* _saveBusy;
    DownloadButton* _download;
    QWidget* _kebabDivider;
    KebabMenu* _kebab;
    OpenStudioAction* _studio;
    QWidget* _trailing;
    QWidget* _closeDivider;
    QWidget* _closeGap;
    QPointer<Artifact> _extensionsFor;
    bool _extensionsBuilt = false;
};

// The format glyph of the header: with a link it copies it ("Link copied"
// for 1.6 s); without one it only shows the title as its tooltip.
class GlyphIdentity : public QWidget {
    Q_OBJECT
public:
    static constexpr int copiedMs = 1600;

    GlyphIdentity(ArtifactPanelServices services, QWidget* parent = nullptr);
    void setOpen(const QString& openId, const QString& title, const std::optional<QString>& link, int icon);
    bool isCopied() const { return _copied; }
    const std::optional<QString>& link() const { return _link; }
    QString tooltipText() const;
    // The same as the tooltip shows it.
    QString shownTooltip() const;
    void press();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ArtifactPanelServices _services;
    QString _openId;
    QString _title;
    std::optional<QString> _link;
    int _icon = 0;
    bool _copied = false;
    bool _hovered = false;
    class QTimer* _reset;
};

// "Edit" then "Preview": writes the panel's view mode.
class ViewModeToggle : public QWidget {
    Q_OBJECT
public:
    ViewModeToggle(ArtifactViewModeController* viewMode, QWidget* parent = nullptr);
    void tap(bool edit);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<ArtifactViewModeController> _viewMode;
    PanelIconButton* _edit;
    PanelIconButton* _preview;
    void sync();
};
