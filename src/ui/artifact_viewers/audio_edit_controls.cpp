#include "ui/artifact_viewers/audio_edit_controls.h"

#include "data/artifacts/editable_media_artifacts.h"
#include "platform/audio/mpv_clip_player.h"
#include "ui/artifact_viewers/audio_edit_texts.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_roles.h"
#include "ui/style/zoom_scope.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kBandHeight = 8;
constexpr qreal kPlayheadReach = 10;

} // namespace

WaveformTrimBar::WaveformTrimBar(QWidget* parent, TrimBarLook look)
    : QWidget(parent)
    , _look(look)
{
    setMinimumHeight(ZoomScope::px(this, _look.height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
}

QSize WaveformTrimBar::sizeHint() const
{
    return QSize(ZoomScope::px(this, 320), ZoomScope::px(this, _look.height));
}

void WaveformTrimBar::setPlayhead(std::optional<double> fraction)
{
    if (fraction)
        fraction = std::clamp(*fraction, 0.0, 1.0);
    if (fraction == _playhead)
        return;
    _playhead = fraction;
    update();
}

QRectF WaveformTrimBar::startGrip() const
{
    const double grip = ZoomScope::px(this, _look.gripWidth);
    return QRectF(_start * width() - grip / 2.0, 0, grip, height());
}

QRectF WaveformTrimBar::endGrip() const
{
    const double grip = ZoomScope::px(this, _look.gripWidth);
    return QRectF(_end * width() - grip / 2.0, 0, grip, height());
}

void WaveformTrimBar::setState(
    const QList<double>* peaks, qint64 durationMs, double startFraction, double endFraction)
{
    const bool same = _durationMs == durationMs && _start == startFraction && _end == endFraction
        && (!peaks || *peaks == _peaks);
    if (same)
        return;
    _peaks = peaks ? *peaks : QList<double>();
    _durationMs = durationMs;
    _start = startFraction;
    _end = endFraction;
    update();
}

WaveformTrimBar::Grip WaveformTrimBar::gripAt(double x) const
{
    if (!hasHandles())
        return Grip::none;
    const double half = ZoomScope::px(this, _look.gripWidth) / 2.0;
    const double startX = _start * width();
    const double endX = _end * width();
    // The nearer handle wins where they overlap.
    const double toStart = std::abs(x - startX);
    const double toEnd = std::abs(x - endX);
    if (toStart <= half && toStart <= toEnd)
        return Grip::start;
    if (toEnd <= half)
        return Grip::end;
    return Grip::none;
}

void WaveformTrimBar::paintBand(QPainter& p)
{
    const double w = width();
    const double mid = height() / 2.0;
    const double band = ZoomScope::px(this, kBandHeight);
    const QColor accent = AppTheme::role(this, ThemeRoles::mediaAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(AppTheme::txtPrimary(this), 0.10));
    p.drawRoundedRect(QRectF(0, mid - band / 2.0, w, band), band / 2.0, band / 2.0);
    p.setBrush(AppTheme::withAlpha(accent, 0.45));
    p.drawRoundedRect(QRectF(_start * w, mid - band / 2.0, std::max(0.0, (_end - _start) * w), band),
        band / 2.0, band / 2.0);
    if (_playhead) {
        p.setPen(QPen(accent, std::max(1.5, double(ZoomScope::px(this, 2.0)))));
        const double reach = ZoomScope::px(this, kPlayheadReach);
        p.drawLine(QPointF(*_playhead * w, mid - reach), QPointF(*_playhead * w, mid + reach));
    }
    // Each grip shows a short accent bar in its middle.
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    const double barWidth = ZoomScope::px(this, 4.0);
    const double barHeight = std::min(height() * 0.6, double(ZoomScope::px(this, 22.0)));
    for (const QRectF& grip : { startGrip(), endGrip() })
        p.drawRoundedRect(
            QRectF(grip.center().x() - barWidth / 2.0, mid - barHeight / 2.0, barWidth, barHeight),
            barWidth / 2.0, barWidth / 2.0);
}

void WaveformTrimBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_look.band) {
        if (hasHandles())
            paintBand(p);
        return;
    }
    const double w = width();
    const double h = height();
    const QColor accent = AppTheme::role(this, ThemeRoles::mediaAccent);
    const QColor neutral = AppTheme::txtTertiary(this);
    if (_peaks.isEmpty()) {
        p.setPen(QPen(neutral, 1));
        p.drawLine(QPointF(0, h / 2), QPointF(w, h / 2));
    } else {
        // The pixels of what is painted on (a screen, or an image grabbed).
        const qreal ratio
            = p.device() && p.device()->devicePixelRatioF() > 0 ? p.device()->devicePixelRatioF() : 1.0;
        const int columns = std::max(1, int(std::lround(w * ratio)));
        const int count = int(_peaks.size());
        if (double(columns) / count < 3.0) {
            // Bars thinner than a few device pixels: one column per device
            // pixel with the loudest peak under it, filled without smoothing
            // (the smoothed bars would blur into the same shape, at several
            // times the cost).
            p.setRenderHint(QPainter::Antialiasing, false);
            for (int c = 0; c < columns; ++c) {
                const int first = std::min(count - 1, int(qint64(c) * count / columns));
                const int last = std::max(
                    first, std::min(count, int((qint64(c + 1) * count + columns - 1) / columns)) - 1);
                double peak = 0.0;
                for (int i = first; i <= last; ++i)
                    peak = std::max(peak, _peaks[i]);
                const double half = std::clamp(peak * h / 2.0, 1.0, h / 2.0);
                const double at = double(first) / double(count);
                p.fillRect(QRectF(c / ratio, h / 2.0 - half, 1.0 / ratio, 2 * half),
                    at >= _start && at <= _end ? accent : neutral);
            }
            p.setRenderHint(QPainter::Antialiasing, true);
        } else {
            const double slot = w / double(count);
            for (int i = 0; i < count; ++i) {
                const double half = std::clamp(_peaks[i] * h / 2.0, 1.0, h / 2.0);
                const double at = double(i) / double(count);
                p.fillRect(QRectF(i * slot, h / 2.0 - half, 0.8 * slot, 2 * half),
                    at >= _start && at <= _end ? accent : neutral);
            }
        }
    }
    if (!hasHandles())
        return;
    const QColor shade = AppTheme::withAlpha(AppTheme::txtPrimary(this), 0.08);
    if (_start > 0)
        p.fillRect(QRectF(0, 0, _start * w, h), shade);
    if (_end < 1)
        p.fillRect(QRectF(_end * w, 0, w - _end * w, h), shade);
    const double grip = ZoomScope::px(this, _look.gripWidth);
    const double bar = std::max(2.0, grip / 4.0);
    for (const double fraction : { _start, _end })
        p.fillRect(QRectF(fraction * w - bar / 2.0, 0, bar, h), accent);
}

void WaveformTrimBar::mousePressEvent(QMouseEvent* event)
{
    _dragging = gripAt(event->position().x());
    _lastX = event->position().x();
    _seeking = _look.band && hasHandles() && _dragging == Grip::none;
    if (_seeking)
        Q_EMIT seekRequested(_lastX, width());
}

void WaveformTrimBar::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    if (_seeking) {
        Q_EMIT seekRequested(x, width());
        return;
    }
    if (_dragging == Grip::none) {
        const Qt::CursorShape away = _look.band && hasHandles() ? Qt::PointingHandCursor : Qt::ArrowCursor;
        setCursor(gripAt(x) == Grip::none ? away : Qt::SizeHorCursor);
        return;
    }
    const double dx = x - _lastX;
    _lastX = x;
    if (_dragging == Grip::start)
        Q_EMIT startDragged(dx, width());
    else
        Q_EMIT endDragged(dx, width());
}

void WaveformTrimBar::mouseReleaseEvent(QMouseEvent*)
{
    _dragging = Grip::none;
    _seeking = false;
}

MediaSliderRow::MediaSliderRow(const QString& label, QWidget* parent)
    : MediaSliderRow(QString(), label, false, parent)
{ }

MediaSliderRow::MediaSliderRow(const QString& svgIcon, const QString& label, bool removable, QWidget* parent)
    : QWidget(parent)
{
    _grid = new QGridLayout(this);
    Zoom::setMargins(this, _grid, 0, 0, 0, 0);
    _grid->setHorizontalSpacing(ZoomScope::px(this, 12));
    _grid->setVerticalSpacing(ZoomScope::px(this, 2));
    if (!svgIcon.isEmpty()) {
        auto* glyph = new KitIconView(KitIcon::none, 16, ink(&AppTheme::txtSecondary), this);
        glyph->setSvg(svgIcon);
        _glyph = glyph;
    }
    _name = new KitLabel(label, KitText::small, ink(&AppTheme::txtSecondary), this);
    _name->setMaxLines(1);
    _nameWidth = ZoomScope::px(this, svgIcon.isEmpty() ? 110 : 88);
    _slider = new QSlider(Qt::Horizontal, this);
    _slider->setRange(0, _ticks);
    _value = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtPrimary), this);
    _value->setFixedWidth(ZoomScope::px(this, svgIcon.isEmpty() ? 64 : 52));
    _value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (removable) {
        _remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove"), this,
            ElegantIconButtonStyle { .size = 32, .glyph = 16 });
        connect(_remove, &ElegantIconButton::activated, this, &MediaSliderRow::removeRequested);
    }
    place();
    connect(_slider, &QSlider::valueChanged, this, [this](int) { Q_EMIT moved(value()); });
}

void MediaSliderRow::setStacked(bool stacked)
{
    if (stacked == _stacked)
        return;
    _stacked = stacked;
    place();
}

// Columns: the icon, the label, the slider (which takes the room), the
// value, the remove button. Stacked, the label takes the slider's column
// too and the slider gets a line of its own under them.
void MediaSliderRow::place()
{
    for (QWidget* part : { _glyph, static_cast<QWidget*>(_name), static_cast<QWidget*>(_slider),
             static_cast<QWidget*>(_value), static_cast<QWidget*>(_remove) }) {
        if (part)
            _grid->removeWidget(part);
    }
    if (_glyph)
        _grid->addWidget(_glyph, 0, 0, Qt::AlignVCenter);
    if (_stacked) {
        _name->setMinimumWidth(0);
        _name->setMaximumWidth(QWIDGETSIZE_MAX);
        _grid->addWidget(_name, 0, 1, 1, 2, Qt::AlignVCenter);
        _grid->addWidget(_slider, 1, 1, 1, 3, Qt::AlignVCenter);
    } else {
        _name->setFixedWidth(_nameWidth);
        _grid->addWidget(_name, 0, 1, Qt::AlignVCenter);
        _grid->addWidget(_slider, 0, 2, Qt::AlignVCenter);
    }
    _grid->addWidget(_value, 0, 3, Qt::AlignVCenter);
    if (_remove)
        _grid->addWidget(_remove, 0, 4, Qt::AlignVCenter);
    _grid->setColumnStretch(2, 1);
}

void MediaSliderRow::setLabel(const QString& label)
{
    _name->setText(label);
}

QString MediaSliderRow::label() const
{
    return _name->text();
}

void MediaSliderRow::setState(double minimum, double maximum, double value, const QString& valueText)
{
    _minimum = minimum;
    _maximum = maximum > minimum ? maximum : minimum + 1.0;
    const double clamped = std::clamp(value, _minimum, _maximum);
    const QSignalBlocker blocker(_slider);
    const double span = _maximum - _minimum;
    // With key steps a tick is a tenth of a step, so that a key press lands
    // on a whole step; else the range is cut into a fixed number of ticks.
    if (_singleStep) {
        _ticks = std::clamp(int(std::lround(span / *_singleStep * 10)), 10, 100'000);
        _slider->setRange(0, _ticks);
        _slider->setSingleStep(10);
        _slider->setPageStep(
            std::max(10, int(std::lround(_pageStep.value_or(*_singleStep) / *_singleStep * 10))));
    } else {
        _ticks = defaultTicks;
        _slider->setRange(0, _ticks);
        _slider->setSingleStep(_ticks / 100);
        _slider->setPageStep(_ticks / 10);
    }
    _slider->setValue(int(std::lround((clamped - _minimum) / span * _ticks)));
    _value->setText(valueText);
}

void MediaSliderRow::setKeySteps(double single, double page)
{
    _singleStep = single;
    _pageStep = page;
    setState(_minimum, _maximum, value(), valueText());
}

double MediaSliderRow::value() const
{
    return _minimum + (_maximum - _minimum) * double(_slider->value()) / double(_ticks);
}

QString MediaSliderRow::valueText() const
{
    return _value->text();
}

namespace {

AudioEditControls::ClipPlayerFactory& audioPreviewPlayerFactory()
{
    static AudioEditControls::ClipPlayerFactory factory;
    return factory;
}

} // namespace

void AudioEditControls::setClipPlayerFactoryForTesting(ClipPlayerFactory factory)
{
    audioPreviewPlayerFactory() = std::move(factory);
}

AudioEditControls::AudioEditControls(EditableAudioArtifact* audio, QWidget* parent)
    : QWidget(parent)
    , _audio(audio)
{
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 16, 12, 16, 12);
    Zoom::setSpacing(this, column, 12);

    _trim = new WaveformTrimBar(this);
    column->addWidget(_trim);
    connect(_trim, &WaveformTrimBar::startDragged, this, [this](double dx, double width) {
        if (_audio)
            _audio->setTrim(audio_edit_texts::draggedStartMs(
                                _audio->params(), _audio->sourceInfo().durationMs, width, dx),
                std::nullopt);
    });
    connect(_trim, &WaveformTrimBar::endDragged, this, [this](double dx, double width) {
        if (_audio)
            _audio->setTrim(std::nullopt,
                audio_edit_texts::draggedEndMs(_audio->params(), _audio->sourceInfo().durationMs, width, dx));
    });

    auto* transport = new QHBoxLayout;
    Zoom::setSpacing(this, transport, 8);
    _preview = new TextActionButton(QStringLiteral("Play kept part"), this);
    _preview->setIcon(KitIcon::play);
    connect(_preview, &TextActionButton::activated, this, &AudioEditControls::togglePreview);
    transport->addWidget(_preview);
    _length = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), this);
    transport->addWidget(_length, 1, Qt::AlignVCenter);
    _building = new QWidget(this);
    auto* buildingRow = new QHBoxLayout(_building);
    Zoom::setMargins(_building, buildingRow, 0, 0, 0, 0);
    Zoom::setSpacing(_building, buildingRow, 6);
    _spinner = new CircularLoader(_building);
    buildingRow->addWidget(_spinner);
    buildingRow->addWidget(
        new KitLabel(QStringLiteral("Building…"), KitText::small, ink(&AppTheme::txtSecondary), _building));
    transport->addWidget(_building);
    _reset = new TextActionButton(QStringLiteral("Reset"), this);
    connect(_reset, &TextActionButton::activated, this, [this] {
        if (_audio)
            _audio->resetAll();
    });
    transport->addWidget(_reset);
    column->addLayout(transport);

    _volume = new MediaSliderRow(QStringLiteral("Volume"), this);
    _fadeIn = new MediaSliderRow(QStringLiteral("Fade in"), this);
    _fadeOut = new MediaSliderRow(QStringLiteral("Fade out"), this);
    // The keys move the volume by a decibel, the fades by a tenth of a second.
    _volume->setKeySteps(1, 5);
    _fadeIn->setKeySteps(100, 1000);
    _fadeOut->setKeySteps(100, 1000);
    connect(_volume, &MediaSliderRow::moved, this, [this](double value) {
        if (_audio)
            _audio->setGainDb(value);
    });
    connect(_fadeIn, &MediaSliderRow::moved, this, [this](double value) {
        if (_audio)
            _audio->setFadeIn(std::llround(value));
    });
    connect(_fadeOut, &MediaSliderRow::moved, this, [this](double value) {
        if (_audio)
            _audio->setFadeOut(std::llround(value));
    });
    column->addWidget(_volume);
    column->addWidget(_fadeIn);
    column->addWidget(_fadeOut);

    auto* toggles = new QHBoxLayout;
    Zoom::setSpacing(this, toggles, 8);
    _normalize = new TextActionButton(QStringLiteral("Even out volume"), this);
    _reverse = new TextActionButton(QStringLiteral("Reverse"), this);
    connect(_normalize, &TextActionButton::activated, this, [this] {
        if (_audio)
            _audio->toggleNormalize();
    });
    connect(_reverse, &TextActionButton::activated, this, [this] {
        if (_audio)
            _audio->toggleReverse();
    });
    toggles->addWidget(_normalize);
    toggles->addWidget(_reverse);
    toggles->addStretch(1);
    column->addLayout(toggles);

    _footnote = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtTertiary), this);
    column->addWidget(_footnote);
    _error = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::errorRed), this);
    _error->hide();
    column->addWidget(_error);

    if (_audio)
        connect(_audio, &Artifact::changed, this, &AudioEditControls::sync);
    sync();
}

AudioEditControls::~AudioEditControls()
{
    if (_player && _previewing)
        _player->stop();
}

void AudioEditControls::togglePreview()
{
    if (_previewing) {
        if (_player)
            _player->stop();
        endPreview();
        return;
    }
    playPreview();
}

void AudioEditControls::playPreview()
{
    if (!_audio || _audio->sourcePath().isEmpty())
        return;
    if (!_player) {
        const ClipPlayerFactory& factory = audioPreviewPlayerFactory();
        _player = factory ? factory(this) : new MpvClipPlayer(QString(), this);
        connect(_player, &AudioClipPlayer::completed, this, &AudioEditControls::endPreview);
        connect(_player, &AudioClipPlayer::failed, this, [this](const QString& error) {
            endPreview();
            _error->setText(error);
            _error->show();
        });
    }
    _previewSpan = { _audio->previewClipStartMs(), _audio->previewClipEndMs() };
    _previewing = true;
    _player->setVolume(_audio->previewVolume());
    _player->playClip(_audio->sourcePath(), _previewSpan.first, _previewSpan.second);
    _preview->setText(QStringLiteral("Stop"));
    _preview->setIcon(KitIcon::close);
}

void AudioEditControls::endPreview()
{
    _previewing = false;
    _preview->setText(QStringLiteral("Play kept part"));
    _preview->setIcon(KitIcon::play);
}

void AudioEditControls::sync()
{
    if (!_audio)
        return;
    if (_previewing && _player) {
        // The volume follows at once; a moved grip plays the new span.
        _player->setVolume(_audio->previewVolume());
        const std::pair<qint64, qint64> span { _audio->previewClipStartMs(), _audio->previewClipEndMs() };
        if (span != _previewSpan)
            playPreview();
    }
    const AudioEditParams& params = _audio->params();
    const qint64 duration = _audio->sourceInfo().durationMs;
    _trim->setState(&_audio->peaks(), duration, audio_edit_texts::startFraction(params, duration),
        audio_edit_texts::endFraction(params, duration));
    _length->setText(audio_edit_texts::clockText(params.trimmedDurationMs(duration)));
    const bool building = _audio->renderPhase() == AudioRenderPhase::rendering;
    _building->setVisible(building);
    _reset->setVisible(!building);
    _reset->setEnabled(!params.isIdentity(duration));

    _volume->setState(-20, 20, params.gainDb, audio_edit_texts::gainText(params.gainDb));
    const qint64 fadeMax = audio_edit_texts::fadeMaximumMs(params, duration);
    const double top = fadeMax > 0 ? double(fadeMax) : 1.0;
    _fadeIn->setState(0, top, double(params.fadeInMs), audio_edit_texts::fadeText(params.fadeInMs));
    _fadeOut->setState(0, top, double(params.fadeOutMs), audio_edit_texts::fadeText(params.fadeOutMs));

    _normalize->setIcon(params.normalize ? KitIcon::check : KitIcon::none);
    _normalize->setProperty("on", params.normalize);
    _reverse->setIcon(params.reverse ? KitIcon::check : KitIcon::none);
    _reverse->setProperty("on", params.reverse);
    const bool reverseRefused = !params.reverse && params.reverseTooLongFor(duration);
    _reverse->setEnabled(!reverseRefused);
    _reverse->setToolTip(reverseRefused ? QStringLiteral("This clip is too long to reverse") : QString());

    _footnote->setText(audio_edit_texts::footnote(params));
    const std::optional<QString>& error = _audio->renderError();
    _error->setText(error.value_or(QString()));
    _error->setVisible(error.has_value());
}

QString AudioEditControls::lengthText() const
{
    return _length->text();
}

QString AudioEditControls::footnoteText() const
{
    return _footnote->text();
}

QString AudioEditControls::errorText() const
{
    return _error->isHidden() ? QString() : _error->text();
}

bool AudioEditControls::isShowingBuild() const
{
    return !_building->isHidden();
}
