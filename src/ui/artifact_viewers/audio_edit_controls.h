#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class CircularLoader;
class AudioClipPlayer;
class EditableAudioArtifact;
class ElegantIconButton;
class KitLabel;
class QGridLayout;
class QSlider;
class TextActionButton;

// How a trim bar looks: the audio editor's tall waveform, or the video
// editor's thin band with a playhead that seeks where it is tapped.
struct TrimBarLook {
    qreal height = 96;
    qreal gripWidth = 12;
    // A rounded band (the kept part in the translucent accent) instead of
    // the waveform, a playhead, and the pointer seeks.
    bool band = false;

    static TrimBarLook waveform() { return {}; }
    static TrimBarLook video() { return { 40, 14, true }; }
};

// The trim bar of both media editors: the track (waveform peaks or a band)
// with the two trim handles. What is kept takes the media accent; with
// peaks, what is trimmed away is shaded. Dragging a handle reports the
// move; the owner passes the new bound to the artifact and the bar follows.
class WaveformTrimBar : public QWidget {
    Q_OBJECT
public:
    explicit WaveformTrimBar(QWidget* parent = nullptr, TrimBarLook look = TrimBarLook::waveform());
    // No handles while the duration is below 1.
    void setState(const QList<double>* peaks, qint64 durationMs, double startFraction, double endFraction);
    // The playhead (a fraction of the bar, clamped to 0..1), or none.
    void setPlayhead(std::optional<double> fraction);
    bool hasHandles() const { return _durationMs >= 1; }
    double startFraction() const { return _start; }
    double endFraction() const { return _end; }
    std::optional<double> playhead() const { return _playhead; }
    const TrimBarLook& look() const { return _look; }
    // The grips' strips: centred on their bounds, as high as the bar.
    QRectF startGrip() const;
    QRectF endGrip() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    // A handle moved by `dx` pixels since the last report.
    void startDragged(double dx, double width);
    void endDragged(double dx, double width);
    // A band bar pressed or dragged away from the grips, at `x`.
    void seekRequested(double x, double width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Grip { none, start, end };
    Grip gripAt(double x) const;

    void paintBand(QPainter& p);

    TrimBarLook _look;
    QList<double> _peaks;
    qint64 _durationMs = 0;
    double _start = 0.0;
    double _end = 1.0;
    std::optional<double> _playhead;
    Grip _dragging = Grip::none;
    bool _seeking = false;
    double _lastX = 0.0;
};

// A labelled slider row over a continuous range with its value text; with
// an icon (an SVG asset) before the label and, when removable, a remove
// button after it. Stacked (for a narrow room), the slider goes under the
// label and the value, taking the row's whole width.
class MediaSliderRow : public QWidget {
    Q_OBJECT
public:
    MediaSliderRow(const QString& label, QWidget* parent = nullptr);
    MediaSliderRow(const QString& svgIcon, const QString& label, bool removable, QWidget* parent = nullptr);
    // The range and the position (clamped into it), without a signal.
    void setState(double minimum, double maximum, double value, const QString& valueText);
    // How far an arrow key and a page key move the value, in its own units
    // (without them: a hundredth and a tenth of the range). Dragging stays
    // continuous.
    void setKeySteps(double single, double page);
    void setLabel(const QString& label);
    void setStacked(bool stacked);
    bool isStacked() const { return _stacked; }
    double value() const;
    QSlider* slider() const { return _slider; }
    QString label() const;
    QString valueText() const;
    // "Remove" (null unless removable).
    ElegantIconButton* removeButton() const { return _remove; }

Q_SIGNALS:
    void moved(double value);
    void removeRequested();

private:
    static constexpr int defaultTicks = 1000;
    void place();

    QGridLayout* _grid = nullptr;
    QWidget* _glyph = nullptr;
    int _nameWidth = 0;
    bool _stacked = false;
    QSlider* _slider = nullptr;
    KitLabel* _name = nullptr;
    KitLabel* _value = nullptr;
    ElegantIconButton* _remove = nullptr;
    double _minimum = 0.0;
    double _maximum = 1.0;
    int _ticks = defaultTicks;
    std::optional<double> _singleStep;
    std::optional<double> _pageStep;
};

// The audio editor's controls under the preview player: the trim bar, the
// kept length with "Reset" (or the build's progress), volume and fades,
// "Even out volume" and "Reverse", the footnote on what is heard only in the
// saved file, and the last build's error. Widgets persist and are synced
// from the artifact whenever it changes.
class AudioEditControls : public QWidget {
    Q_OBJECT
public:
    explicit AudioEditControls(EditableAudioArtifact* audio, QWidget* parent = nullptr);
    ~AudioEditControls() override;

    // The player of the kept part: a clip of the staged file at the edit's
    // volume (up to 2.0), through libmpv; tests install a fake.
    using ClipPlayerFactory = std::function<AudioClipPlayer*(QObject* parent)>;
    static void setClipPlayerFactoryForTesting(ClipPlayerFactory factory);
    TextActionButton* previewButton() const { return _preview; }
    bool isPreviewing() const { return _previewing; }

    WaveformTrimBar* trimBar() const { return _trim; }
    MediaSliderRow* volumeRow() const { return _volume; }
    MediaSliderRow* fadeInRow() const { return _fadeIn; }
    MediaSliderRow* fadeOutRow() const { return _fadeOut; }
    TextActionButton* resetButton() const { return _reset; }
    TextActionButton* normalizeToggle() const { return _normalize; }
    TextActionButton* reverseToggle() const { return _reverse; }
    QString lengthText() const;
    QString footnoteText() const;
    QString errorText() const;
    bool isShowingBuild() const;

private:
    void sync();
    void togglePreview();
    void playPreview();
    void endPreview();

    QPointer<EditableAudioArtifact> _audio;
    AudioClipPlayer* _player = nullptr;
    TextActionButton* _preview = nullptr;
    bool _previewing = false;
    std::pair<qint64, qint64> _previewSpan { 0, 0 };
    WaveformTrimBar* _trim = nullptr;
    KitLabel* _length = nullptr;
    TextActionButton* _reset = nullptr;
    QWidget* _building = nullptr;
    CircularLoader* _spinner = nullptr;
    MediaSliderRow* _volume = nullptr;
    MediaSliderRow* _fadeIn = nullptr;
    MediaSliderRow* _fadeOut = nullptr;
    TextActionButton* _normalize = nullptr;
    TextActionButton* _reverse = nullptr;
    KitLabel* _footnote = nullptr;
    KitLabel* _error = nullptr;
};
