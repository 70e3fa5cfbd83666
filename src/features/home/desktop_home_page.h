#pragma once

#include "features/home/home_services.h"
#include "ui/composer/interaction_preset.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class FloatingComposerSession;
class KitAnimation;
class PromptSuggestions;

// One prompt suggestion of the desktop home: the preset's label, centred, at
// most two lines, on a card whose border (and, in the light theme, shadow)
// rises while the pointer is over it. A tap anywhere reports the preset.
class PromptTile : public KitWidget {
    Q_OBJECT
public:
    static constexpr int hoverMs = 150;
    static constexpr qreal aspectRatio = 3.8; // width : height
    static constexpr qreal cornerRadius = 16;

    explicit PromptTile(InteractionPreset preset, QWidget* parent = nullptr);

    const InteractionPreset& preset() const { return _preset; }
    // The height the label needs at `width`, its padding included.
    int heightForLabel(int width) const;
    // 0 at rest, 1 hovered; animated in between.
    qreal hoverProgress() const;
    qreal borderOpacity() const;
    // The tile's shadow at this moment: light theme only.
    std::optional<BoxShadow> shadow() const;

Q_SIGNALS:
    void tapped(const InteractionPreset& preset);
    // The hover look moved (the page repaints the shadow it draws).
    void lookChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT tapped(_preset); }
    void interactionChanged() override;

private:
    InteractionPreset _preset;
    KitAnimation* _hover = nullptr;
};

// The quiet starting page of a wide window: the brand's monogram over a grid
// of prompt tiles. A tile only puts its prompt into the shared composer's
// draft; the user sends it from the composer. Nothing is loaded. On narrow
// windows the same presets come as a row of pills that fades in.
class DesktopHomePage : public QWidget {
    Q_OBJECT
public:
    enum class PromptLook { tiles, pills };
    static constexpr int pillsFadeMs = 300;

    static constexpr qreal maxColumnWidth = 920;
    static constexpr qreal columnPadding = 32;
    static constexpr qreal monogramSize = 96;
    static constexpr qreal monogramGap = 56;
    static constexpr qreal maxGridWidth = 680;
    static constexpr qreal columnGap = 16;
    static constexpr qreal rowGap = 14;
    static constexpr qreal shadowReach = 24; // how far a tile's shadow reaches past it

    explicit DesktopHomePage(
        HomeServices services = {}, QWidget* parent = nullptr, PromptLook look = PromptLook::tiles);

    const QList<PromptTile*>& tiles() const { return _tiles; }
    PromptSuggestions* pills() const { return _pills; }
    QWidget* monogram() const { return _monogram; }

    // Tile size in a grid `gridWidth` wide.
    static QSizeF tileSizeFor(qreal gridWidth);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void onPromptTap(const InteractionPreset& preset);
    void relayout();
    qreal zoom() const;

    QPointer<FloatingComposerSession> _session;
    QWidget* _monogram = nullptr;
    QList<PromptTile*> _tiles;
    PromptSuggestions* _pills = nullptr;
};
