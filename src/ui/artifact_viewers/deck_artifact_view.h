#pragma once

#include "ui/artifact_viewers/studio_page_view.h"

#include <optional>

class DeckArtifact;
class MagazineArtifact;
class DeckNavOverlay;
class KitAnimation;

// The panel body of a slide deck: the deck page in its presentation mode
// with the editor chrome hidden, stepped through with the side thirds of
// the panel or the Left and Right arrow keys.
class DeckArtifactView : public StudioPageView {
    Q_OBJECT
public:
    DeckArtifactView(DeckArtifact* artifact, ArtifactPanelController* controller, QWidget* parent = nullptr);

    // The address unchanged when it has a fragment, else with "#present".
    static QString presentUrl(const QString& url);
    static QString chromeStyleSheet();
    // "3/12" gives {3, 12}; anything else nothing.
    static std::optional<std::pair<int, int>> parseCounter(const QVariant& result);

    std::optional<int> currentSlide() const { return _current; }
    std::optional<int> slideCount() const { return _count; }
    bool previousEnabled() const;
    bool nextEnabled() const;
    void navigate(bool forward);
    void retry() override;
    DeckNavOverlay* overlay() const { return _nav; }

protected:
    ArtifactPageSource pageSource() const override;
    void pageReady() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshCounter();
    void applyCounter(const QVariant& result);

    DeckNavOverlay* _nav = nullptr;
    std::optional<int> _current;
    std::optional<int> _count;
};

// The two side zones over a deck: a dark round chevron at each outer edge,
// faint when usable, clearer under the pointer, hidden when not usable.
// The middle third lets the pointer through to the page.
class DeckNavOverlay : public QWidget {
    Q_OBJECT
public:
    explicit DeckNavOverlay(QWidget* parent = nullptr);
    void setEnabledSides(bool previous, bool next);
    bool previousEnabled() const { return _previous; }
    bool nextEnabled() const { return _next; }
    // 0 hidden, 0.45 usable, 0.9 under the pointer: where the side's
    // button is heading.
    qreal opacity(bool previousSide) const;
    // What the side's button shows now; it fades to opacity() in 120 ms.
    qreal shownOpacity(bool previousSide) const;

Q_SIGNALS:
    void previous();
    void next();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int sideAt(const QPointF& point) const; // -1 previous, 1 next, 0 neither
    void fade();

    bool _previous = true;
    bool _next = true;
    int _hovered = 0;
    KitAnimation* _previousFade = nullptr;
    KitAnimation* _nextFade = nullptr;
};

// The panel body of a magazine issue: the page as it is, read-only.
class MagazineArtifactView : public StudioPageView {
    Q_OBJECT
public:
    MagazineArtifactView(
        MagazineArtifact* artifact, ArtifactPanelController* controller, QWidget* parent = nullptr);
};
