#pragma once

#include "ui/composer/interaction_preset.h"

#include <QList>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QScrollArea;

// A row of preset pills that scrolls sideways, for a page's empty state.
// Its opacity follows the fade value the caller runs from 0 to 1. A tap
// hands the whole preset to the caller.
class PromptSuggestions : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidePadding = 16;
    static constexpr int pillGap = 8;

    explicit PromptSuggestions(QList<InteractionPreset> presets, QWidget* parent = nullptr);

    void setTapHandler(std::function<void(const InteractionPreset&)> onTap) { _onTap = std::move(onTap); }
    // 0 hidden, 1 fully shown.
    void setFade(qreal value);
    qreal fade() const { return _fade; }
    const QList<InteractionPreset>& presets() const { return _presets; }
    QList<QWidget*> pills() const { return _pills; }
    QScrollArea* scrollArea() const { return _scroll; }

protected:
    bool event(QEvent* event) override;

private:
    void fitHeight();

    QList<InteractionPreset> _presets;
    std::function<void(const InteractionPreset&)> _onTap;
    QScrollArea* _scroll = nullptr;
    QGraphicsOpacityEffect* _opacity = nullptr;
    QList<QWidget*> _pills;
    qreal _fade = 1.0;
};

// The starting cards of a chat without messages: the first three presets,
// one full-width card each. A tap hands the preset's prompt to the caller.
// No presets: no height.
class ChatPresetGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxCards = 3;

    explicit ChatPresetGrid(QList<InteractionPreset> presets, QWidget* parent = nullptr);

    void setTapHandler(std::function<void(const QString& prompt)> onTap) { _onTap = std::move(onTap); }
    QList<QWidget*> cards() const { return _cards; }

private:
    std::function<void(const QString&)> _onTap;
    QList<QWidget*> _cards;
};
