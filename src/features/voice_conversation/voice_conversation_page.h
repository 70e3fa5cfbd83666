#pragma once

#include "features/voice_conversation/voice_conversation_view_model.h"

#include <QColor>
#include <QWidget>

#include <optional>

class ElegantIconButton;
class Composer;
class ElegantWaveform;
class KitLabel;
class LoadFaces;
class QHBoxLayout;

// The round backdrop of one of the page's controls: a filled circle with a
// one-pixel ring, the control's button centred on it. No fill colour: the
// theme's secondary surface.
class VoiceControlDisc : public QWidget {
public:
    VoiceControlDisc(QWidget* button, std::optional<QColor> fill, QColor ring, QWidget* parent = nullptr);
    void setRing(QColor ring);
    QColor fill() const;
    QColor ring() const { return _ring; }
    // A stroke across the button's glyph in `colour` (the muted microphone);
    // an invalid colour takes it away.
    void setStrike(QColor colour);
    bool isStruck() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<QColor> _fill;
    QColor _ring;
    QWidget* _strike = nullptr;
};

// The full-page spoken conversation: the waveform, the status and
// instruction lines of the state, mute and close, and the composer as the
// typed fallback.
class VoiceConversationPage : public QWidget {
    Q_OBJECT
public:
    // `speech` unset: the application's speech service for this page.
    explicit VoiceConversationPage(SpeechService* speech = nullptr, FeaturePresenter presenter = {},
        std::function<void()> close = {}, QWidget* parent = nullptr);
    ~VoiceConversationPage() override;

    VoiceConversationViewModel* viewModel() const { return _model; }
    KitLabel* status() const { return _status; }
    KitLabel* instruction() const { return _instruction; }
    ElegantIconButton* muteButton() const { return _mute; }
    class VoiceControlDisc* muteDisc() const { return _muteDisc; }
    class VoiceControlDisc* closeDisc() const { return _closeDisc; }
    ElegantWaveform* waveform() const { return _waveform; }
    Composer* composer() const { return _composer; }
    // "Starting..." until the conversation is ready, then the waveform.
    LoadFaces* faces() const { return _faces; }

    // The speech service the page uses when none is given: the application's
    // shared one, made and installed here when no page made it yet.
    static SpeechService* sharedSpeech();

protected:
    void mousePressEvent(class QMouseEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;
    void resizeEvent(class QResizeEvent* event) override;

private:
    void render();
    void leave();
    // The compact composer lies flush on the bottom edge, as under a chat;
    // the wide one floats with a margin.
    void dockComposer();

    VoiceConversationViewModel* _model;
    LoadFaces* _faces = nullptr;
    QWidget* _active = nullptr;
    ElegantWaveform* _waveform = nullptr;
    KitLabel* _status = nullptr;
    KitLabel* _instruction = nullptr;
    ElegantIconButton* _mute = nullptr;
    ElegantIconButton* _close = nullptr;
    VoiceControlDisc* _muteDisc = nullptr;
    VoiceControlDisc* _closeDisc = nullptr;
    Composer* _composer = nullptr;
    QHBoxLayout* _barRow = nullptr;
};
