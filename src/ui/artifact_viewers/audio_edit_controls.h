#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class CircularLoader;
class AudioClipPlayer;
class EditableAudioArtifact;
class KitLabel;
class QSlider;
class TextActionButton;

// The waveform with the two trim handles. Peaks in the kept span take the
// media accent; what is trimmed away is shaded. Dragging a handle reports
// the new bound; the owner passes it to the artifact and the bar follows.
class WaveformTrimBar : public QWidget {
    Q_OBJECT
public:
    explicit WaveformTrimBar(QWidget* parent = nullptr);
    // No handles while the duration is below 1.
    void setState(const QList<double>* peaks, qint64 durationMs, double startFraction, double endFraction);
    bool hasHandles() const { return _durationMs >= 1; }
    double startFraction() const { return _start; }
    double endFraction() const { return _end; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // A handle moved by `dx` pixels since the last report.
    void startDragged(double dx, double width);
    void endDragged(double dx, double width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Grip { none, start, end };
    Grip gripAt(double x) const;

    QList<double> _peaks;
    qint64 _durationMs = 0;
    double _start = 0.0;
    double _end = 1.0;
    Grip _dragging = Grip::none;
    double _lastX = 0.0;
};

// A labelled slider row over a continuous range with its value text.
class MediaSliderRow : public QWidget {
    Q_OBJECT
public:
    MediaSliderRow(const QString& label, QWidget* parent = nullptr);
    // The range and the position (clamped into it), without a signal.
    void setState(double minimum, double maximum, double value, const QString& valueText);
    double value() const;
    QSlider* slider() const { return _slider; }
    QString valueText() const;

Q_SIGNALS:
    void moved(double value);

private:
    static constexpr int steps = 1000;
    QSlider* _slider = nullptr;
    KitLabel* _value = nullptr;
    double _minimum = 0.0;
    double _maximum = 1.0;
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
