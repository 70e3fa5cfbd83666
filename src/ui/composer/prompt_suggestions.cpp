#include "ui/composer/prompt_suggestions.h"

#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

namespace {

struct PresetFaceStyle {
    TextSpec label;
    int padH;
    int padV;
    bool pill; // fully round ends; else `radius`
    qreal radius;
    bool warm; // the warm near-black text and the warm subtle border
    int maxLines;
};

constexpr PresetFaceStyle promptPillStyle { { 14, 500, 0, 1.3 }, 16, 10, true, 0, false, 1 };
constexpr PresetFaceStyle presetCardStyle { { 15, 500, 0, 1.3 }, 18, 14, false, 16, true, 3 };

// A preset's label on a card-coloured face with a hairline border and, in
// the light theme, a soft shadow. Pills keep their label's width; cards
// fill the row and centre their label.
class PresetFace : public QAbstractButton {
public:
    PresetFace(const QString& label, const PresetFaceStyle& style, QWidget* parent)
        : QAbstractButton(parent)
        , _style(style)
    {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        QSizePolicy policy(style.pill ? QSizePolicy::Fixed : QSizePolicy::Preferred,
            style.pill ? QSizePolicy::Fixed : QSizePolicy::Preferred);
        policy.setHeightForWidth(!style.pill);
        setSizePolicy(policy);
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override
    {
        const qreal shadow = shadowRoom();
        if (_style.pill) {
            const QSizeF measured = KitPaint::measureText(this, _style.label, text(), 10'000, 1);
            return QSize(int(std::ceil(measured.width())) + 2 * padH(),
                int(std::ceil(measured.height())) + 2 * padV() + int(shadow));
        }
        return QSize(200, heightForWidth(200));
    }
    bool hasHeightForWidth() const override { return !_style.pill; }
    int heightForWidth(int width) const override
    {
        const QSizeF measured = KitPaint::measureText(
            this, _style.label, text(), std::max(1, width - 2 * padH()), _style.maxLines);
        return int(std::ceil(measured.height())) + 2 * padV() + int(shadowRoom());
    }

protected:
    bool event(QEvent* event) override
    {
        // The label is measured at the zoom in force: a new zoom, a new size.
        if (event->type() == ZoomScope::changeEventType()) {
            updateGeometry();
            update();
        }
        return QAbstractButton::event(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF face = QRectF(rect()).adjusted(0, 0, 0, -shadowRoom());
        BoxDecoration box;
        box.fill = AppTheme::bgCard(this);
        if (underMouse() || isDown())
            box.fill = AppTheme::bgSecondary(this);
        box.border = _style.warm ? AppTheme::warmBorderSubtleClr(this)
                                 : AppTheme::withAlpha(AppTheme::bdrNeutral(this), 0.15);
        box.borderWidth = 0.5;
        box.setRadius(_style.pill ? face.height() / 2 : _style.radius);
        if (!AppTheme::isDark(this))
            box.shadows << BoxShadow { AppTheme::subtleOverlay(this, 0.03), QPointF(0, 2), 8 };
        paintDecoration(p, face, box);
        const qreal width = face.width() - 2 * padH();
        const QSizeF measured = KitPaint::measureText(this, _style.label, text(), width, _style.maxLines);
        const qreal top = face.top() + std::max<qreal>(0, (face.height() - measured.height()) / 2);
        KitPaint::drawText(p, this, _style.label, text(), QPointF(padH(), top), width,
            _style.warm ? AppTheme::warmTextNearBlackClr(this) : AppTheme::txtPrimary(this), _style.maxLines,
            Qt::AlignHCenter);
        if (hasFocus() && _keyboardFocus)
            KitPaint::focusRing(p, this, face, box.radiusTopLeft);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        _keyboardFocus = KitFocus::fromKeyboard(event->reason());
        QAbstractButton::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        _keyboardFocus = false;
        QAbstractButton::focusOutEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        _keyboardFocus = false;
        QAbstractButton::mousePressEvent(event);
    }

private:
    // Room under the face for the light theme's shadow.
    qreal shadowRoom() const { return ZoomScope::px(this, 3); }
    int padH() const { return ZoomScope::px(this, _style.padH); }
    int padV() const { return ZoomScope::px(this, _style.padV); }

    PresetFaceStyle _style;
    bool _keyboardFocus = false;
};

} // namespace

PromptSuggestions::PromptSuggestions(QList<InteractionPreset> presets, QWidget* parent)
    : QWidget(parent)
    , _presets(std::move(presets))
{
    setObjectName(QStringLiteral("promptSuggestions"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(true);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setAutoFillBackground(false);
    auto* row = new QWidget(_scroll);
    row->setAutoFillBackground(false);
    auto* line = new QHBoxLayout(row);
    Zoom::setMargins(this, line, sidePadding, 0, sidePadding - pillGap, 0);
    line->setSpacing(0);
    for (const InteractionPreset& preset : std::as_const(_presets)) {
        auto* pill = new PresetFace(preset.label, promptPillStyle, row);
        pill->setObjectName(QStringLiteral("promptPill"));
        connect(pill, &QAbstractButton::clicked, this, [this, preset] {
            if (_onTap)
                _onTap(preset);
        });
        line->addWidget(pill);
        Zoom::addSpacing(this, line, pillGap);
        _pills << pill;
    }
    line->addStretch(1);
    _scroll->setWidget(row);
    fitHeight();
    // Drags and wheels move the row, with a bounce at its ends.
    QScroller::grabGesture(_scroll->viewport(), QScroller::LeftMouseButtonGesture);
    outer->addWidget(_scroll);
    _opacity = new QGraphicsOpacityEffect(this);
    _scroll->setGraphicsEffect(_opacity);
    setFade(1.0);
    if (_presets.isEmpty())
        setFixedHeight(0);
}

void PromptSuggestions::fitHeight()
{
    // As tall as the tallest pill, measured at the zoom in force.
    int height = 0;
    for (const QWidget* pill : std::as_const(_pills))
        height = std::max(height, pill->sizeHint().height());
    _scroll->setFixedHeight(height);
}

bool PromptSuggestions::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::Show
        || event->type() == QEvent::ParentChange)
        fitHeight();
    return QWidget::event(event);
}

void PromptSuggestions::setFade(qreal value)
{
    _fade = std::clamp<qreal>(value, 0, 1);
    _opacity->setOpacity(_fade);
    // Fully shown: no effect, so the row paints as usual.
    _opacity->setEnabled(_fade < 1.0);
}

ChatPresetGrid::ChatPresetGrid(QList<InteractionPreset> presets, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chatPresetGrid"));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 16, 0, 16, 0);
    column->setSpacing(0);
    for (const InteractionPreset& preset : presets.mid(0, maxCards)) {
        auto* card = new PresetFace(preset.label, presetCardStyle, this);
        card->setObjectName(QStringLiteral("presetCard"));
        connect(card, &QAbstractButton::clicked, this, [this, prompt = preset.prompt] {
            if (_onTap)
                _onTap(prompt);
        });
        column->addWidget(card);
        Zoom::addSpacing(this, column, 8);
        _cards << card;
    }
    if (_cards.isEmpty())
        setFixedHeight(0);
}
