#include "ui/onboarding/row_edit_affordance.h"

#include "base/async.h"
#include "base/soft_assert.h"
#include "data/onboarding/onboarding_errors.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_reveal_box.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/kit_tooltip.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/plan_wording.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
const QString conflictText = QStringLiteral("This has already been locked in.");
const QString failureText = QStringLiteral("Something went wrong. Please try again.");
constexpr TextSpec lineSpec { 14, 400, 0.2, 1.4 };
constexpr TextSpec patchedSpec { 14, 600, 0.2, 1.4 };
constexpr TextSpec summarySpec { 13, 400, 0.2, 1.4, true };
} // namespace

// The 14-pixel edit glyph beside the row, fading over 150 ms.
class RowEditGlyph : public KitTapWidget {
public:
    explicit RowEditGlyph(std::function<void()> onTap, QWidget* parent = nullptr)
        : KitTapWidget(std::move(onTap), parent)
        , _fade(new KitAnimation(this))
    {
        setToolTip(QStringLiteral("Edit this row"));
        KitTooltip::setDelay(this, RowEditAffordance::tipDelayMs);
        connect(_fade, &KitAnimation::valueChanged, this, [this] { update(); });
    }
    void setOpacityTarget(qreal target) { _fade->animateTo(target, isVisible() ? 150 : 0); }
    qreal shownOpacity() const { return _fade->value(); }
    QSize sizeHint() const override
    {
        return { px(RowEditAffordance::glyphSide), px(RowEditAffordance::glyphSide) };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Hidden until the pointer or the focus comes: nothing to draw.
        if (_fade->value() <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(_fade->value());
        const qreal side = pxf(14);
        KitIcons::paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
            KitIcon::pencil, AppTheme::txtTertiary(this));
    }

private:
    KitAnimation* _fade;
};

// One line struck through, in the tertiary colour.
class StruckLine : public KitWidget {
public:
    explicit StruckLine(QWidget* parent = nullptr)
        : KitWidget(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    void setText(const QString& text)
    {
        _text = text;
        updateGeometry();
        update();
    }
    QString text() const { return _text; }
    QSize sizeHint() const override
    {
        return { int(KitPaint::textWidth(this, lineSpec, _text)) + 1,
            int(KitPaint::lineHeight(this, lineSpec)) };
    }
    QSize minimumSizeHint() const override { return { 0, sizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFont font = KitPaint::font(this, lineSpec);
        font.setStrikeOut(true);
        painter.setFont(font);
        painter.setPen(AppTheme::txtTertiary(this));
        const QString shown = painter.fontMetrics().elidedText(_text, Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QString _text;
};

bool RowEditAffordance::persists(const QString& surface)
{
    return surface == QLatin1String("plan-sheet") || surface == QLatin1String("decision-rule");
}

RowEditAffordance::RowEditAffordance(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent)
    , _options(std::move(options))
    , _child(child)
{
    setObjectName(QStringLiteral("RowEditAffordance"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _rowArea = new QWidget;
    _rowArea->setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(_rowArea);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ZoomScope::px(this, glyphGap));
    row->addWidget(_child, 1);
    _glyph = new RowEditGlyph([this] { tapGlyph(); });
    row->addWidget(_glyph, 0, Qt::AlignTop);
    column->addWidget(_rowArea);
    _rowArea->installEventFilter(this);
    _child->installEventFilter(this);
    _glyph->installEventFilter(this);

    render();
}

void RowEditAffordance::ensurePanel()
{
    if (_reveal)
        return;
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The panel: the input or the diff, in the kit's card.
    auto* panel = new QWidget;
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(0, ZoomScope::px(this, 8), 0, ZoomScope::px(this, 4));
    CardStyle cardStyle = CardStyles::form;
    cardStyle.padding = KitInsets::all(12);
    cardStyle.radius = 6;
    auto* card = new ElegantCard(cardStyle);
    panelColumn->addWidget(card);

    _inputPanel = new QWidget;
    // Esc in the open input closes it (key events the field leaves reach
    // the panel; taking the shortcut check keeps a page's own Esc from going
    // back instead).
    _inputPanel->installEventFilter(this);
    auto* input = new QVBoxLayout(_inputPanel);
    input->setContentsMargins(0, 0, 0, 0);
    input->setSpacing(0);
    input->addWidget(new KitLabel(
        QStringLiteral("What should I do differently here?"), KitText::small, ink(&AppTheme::txtSecondary)));
    input->addSpacing(ZoomScope::px(this, 8));
    auto* inputRow = new QHBoxLayout;
    inputRow->setSpacing(ZoomScope::px(this, 8));
    TextFieldStyle fieldStyle = TextFieldStyles::standard;
    fieldStyle.contentPadding = KitInsets::symmetric(10, 8);
    fieldStyle.radius = 6;
    fieldStyle.text = KitText::small;
    // Filled with the secondary background and drawn without a line.
    fieldStyle.idleBorder = 0;
    fieldStyle.activeBorder = 0;
    fieldStyle.disabledBorder = 0;
    fieldStyle.fill = ink(&AppTheme::bgSecondary);
    _field = new ElegantTextField(nullptr, fieldStyle);
    _field->setHint(QStringLiteral("Tell me in one line"));
    _field->setMaxLength(maxInstruction);
    connect(_field, &ElegantTextField::submitted, this, [this] { submit(); });
    inputRow->addWidget(_field, 1);
    ElegantIconButtonStyle sendStyle = ElegantIconButtonStyles::standard;
    sendStyle.size = 28;
    sendStyle.glyph = 16;
    _send = new ElegantIconButton(KitIcon::send, QStringLiteral("Send"), nullptr, sendStyle);
    connect(_send, &ElegantIconButton::activated, this, [this] { submit(); });
    inputRow->addWidget(_send);
    CircularLoaderStyle spinnerStyle = CircularLoaderStyles::standard;
    spinnerStyle.size = 16;
    _spinner = new CircularLoader(nullptr, spinnerStyle);
    inputRow->addWidget(_spinner);
    input->addLayout(inputRow);
    _errorLabel = new KitLabel({}, KitText::small, fixedInk(AppTheme::criticalRed));
    _errorLabel->setContentsMargins(0, ZoomScope::px(this, 6), 0, 0);
    input->addWidget(_errorLabel);
    _cancel = new TextActionButton(QStringLiteral("Cancel"));
    connect(_cancel, &TextActionButton::activated, this, &RowEditAffordance::closePanel);
    input->addWidget(_cancel, 0, Qt::AlignRight);
    card->bodyLayout()->addWidget(_inputPanel);

    _diffPanel = new QWidget;
    auto* diff = new QVBoxLayout(_diffPanel);
    diff->setContentsMargins(0, 0, 0, 0);
    diff->setSpacing(0);
    _previous = new StruckLine;
    diff->addWidget(_previous);
    _patched = new KitLabel({}, patchedSpec, ink(&AppTheme::txtPrimary));
    diff->addWidget(_patched);
    _summary = new KitLabel({}, summarySpec, ink(&AppTheme::txtTertiary));
    _summary->setContentsMargins(0, ZoomScope::px(this, 4), 0, 0);
    diff->addWidget(_summary);
    diff->addSpacing(ZoomScope::px(this, 12));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(ZoomScope::px(this, 8));
    buttons->addStretch(1);
    const bool persisted = persists(_options.surface);
    _secondary = new TextActionButton(persisted ? QStringLiteral("Edit again") : QStringLiteral("Undo"));
    connect(_secondary, &TextActionButton::activated, this,
        [this] { persists(_options.surface) ? editAgain() : undo(); });
    buttons->addWidget(_secondary);
    PrimaryButtonStyle primaryStyle = PrimaryButtonStyles::standard;
    primaryStyle.height = 36;
    primaryStyle.radius = 8;
    primaryStyle.padding = KitInsets::symmetric(18, 8);
    _primary = new PrimaryButton(
        persisted ? QStringLiteral("Done") : QStringLiteral("Keep"), nullptr, primaryStyle);
    connect(_primary, &PrimaryButton::activated, this, &RowEditAffordance::accept);
    buttons->addWidget(_primary);
    diff->addLayout(buttons);
    card->bodyLayout()->addWidget(_diffPanel);

    _reveal = new KitRevealBox(panel);
    _revealAnim = new KitAnimation(this);
    connect(_revealAnim, &KitAnimation::valueChanged, _reveal, &KitRevealBox::setProgress);
    column->addWidget(_reveal);
}

void RowEditAffordance::setDisabled(bool disabled)
{
    if (disabled == _options.disabled)
        return;
    _options.disabled = disabled;
    if (disabled && _open)
        closePanel();
    render();
}

void RowEditAffordance::setRow(const std::optional<Json>& row)
{
    _options.row = row;
}

void RowEditAffordance::setRowKey(const std::optional<Json>& rowKey)
{
    _options.rowKey = rowKey;
}

QWidget* RowEditAffordance::glyph() const
{
    return _glyph;
}

qreal RowEditAffordance::glyphOpacity() const
{
    if (_options.disabled)
        return 0;
    if (_open)
        return 1;
    // A glyph that Tab reached shows as under the pointer, so its ring is not empty.
    return _hovering || _glyphFocused ? 1 : 0;
}

QString RowEditAffordance::previousLine() const
{
    return _previous && _previous->isVisibleTo(_diffPanel) ? _previous->text() : QString();
}

QString RowEditAffordance::patchedLine() const
{
    return _patched ? _patched->text() : QString();
}

QString RowEditAffordance::summaryLine() const
{
    return _summary && _summary->isVisibleTo(_diffPanel) ? _summary->text() : QString();
}

void RowEditAffordance::tapGlyph()
{
    if (_options.disabled)
        return;
    if (!_open) {
        openPanel();
        return;
    }
    // Dismissing: a stored rewrite is handed over first.
    if (_result && persists(_options.surface)) {
        QPointer<RowEditAffordance> self(this);
        handOver();
        if (!self)
            return;
    }
    closePanel();
}

void RowEditAffordance::longPress()
{
    if (_options.disabled || _open)
        return;
    openPanel();
}

void RowEditAffordance::openPanel()
{
    if (_options.disabled)
        return;
    ensurePanel();
    _open = true;
    _result.reset();
    _error.reset();
    _field->setText({});
    render();
    _field->setFocus();
    if (QWidget* editor = _field->editor())
        editor->setFocus();
}

void RowEditAffordance::closePanel()
{
    _open = false;
    _result.reset();
    _error.reset();
    render();
}

void RowEditAffordance::submit()
{
    if (!_field)
        return;
    const QString instruction = _field->text().trimmed();
    if (instruction.isEmpty() || _submission.isLoading() || !_open)
        return;
    _submission.begin();
    _error.reset();
    render();
    RowPatchRequest request;
    request.surface = _options.surface;
    request.instruction = instruction.left(maxInstruction);
    request.sheetId = _options.sheetId;
    request.rowKey = _options.rowKey;
    request.row = _options.row;
    request.rulesRowType = _options.rulesRowType;
    request.beat = _options.beat;
    runDetached(doSubmit(std::move(request)));
}

QCoro::Task<> RowEditAffordance::doSubmit(RowPatchRequest request)
{
    QPointer<RowEditAffordance> self(this);
    std::optional<RowPatchResult> result;
    std::optional<QString> error;
    bool conflict = false;
    try {
        VESK_ASSERT(_options.api, throw std::logic_error("no rewrite client"));
        const OnboardingRowPatchApi api = *_options.api;
        result = co_await api.patchRow(std::move(request));
    } catch (const RowPatchConflictException&) {
        conflict = true;
        error = conflictText;
    } catch (const RowPatchUnprocessableException& e) {
        error = e.message();
    } catch (...) {
        error = failureText;
    }
    if (!self)
        co_return;
    _submission.set({});
    _error = error;
    _applied = false;
    if (result)
        _result = std::move(result);
    render();
    if (conflict && _options.onConflict) {
        _options.onConflict();
        co_return;
    }
    // The server already stored a persisted rewrite: the page's copy takes
    // it at once, so that a commit made while the diff is still open sends
    // the new words.
    if (result && persists(_options.surface))
        handOver();
}

void RowEditAffordance::handOver()
{
    if (!_result || _applied)
        return;
    _applied = true;
    const RowPatchResult result = *_result;
    if (_options.onPatched)
        _options.onPatched(result);
}

void RowEditAffordance::accept()
{
    if (!_result)
        return;
    QPointer<RowEditAffordance> self(this);
    handOver();
    if (self)
        closePanel();
}

void RowEditAffordance::undo()
{
    closePanel();
}

void RowEditAffordance::editAgain()
{
    if (!_result)
        return;
    QPointer<RowEditAffordance> self(this);
    handOver();
    if (!self)
        return;
    _result.reset();
    _error.reset();
    _field->setText({});
    render();
    if (QWidget* editor = _field->editor())
        editor->setFocus();
}

void RowEditAffordance::setHovering(bool hovering)
{
    if (hovering == _hovering)
        return;
    _hovering = hovering;
    render();
}

bool RowEditAffordance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _glyph) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            _glyphFocused = event->type() == QEvent::FocusIn;
            render();
        }
        return QWidget::eventFilter(watched, event);
    }
    // Esc in the open input is the input's: it closes it, as Cancel does,
    // and while the rewrite is sent it does nothing (never the page's back).
    if (watched == _inputPanel
        && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && _open) {
        event->accept();
        if (event->type() == QEvent::KeyPress && !_submission.isLoading()) {
            closePanel();
            if (_glyph->isVisible())
                _glyph->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        if (watched == _rowArea)
            setHovering(true);
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        if (watched == _rowArea)
            setHovering(false);
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !_options.disabled && !_open) {
            // The long-press clock is made on the first press.
            if (!_press) {
                _press = new QTimer(this);
                _press->setSingleShot(true);
                _press->setInterval(longPressMs);
                connect(_press, &QTimer::timeout, this, &RowEditAffordance::longPress);
            }
            _press->start();
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (_press)
            _press->stop();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void RowEditAffordance::render()
{
    _glyph->setVisible(!_options.disabled);
    _glyph->setOpacityTarget(glyphOpacity());
    if (!_reveal)
        return;
    const bool diff = _result.has_value();
    _inputPanel->setVisible(!diff);
    _diffPanel->setVisible(diff);
    _field->setReadOnly(_submission.isLoading());
    _send->setVisible(!_submission.isLoading());
    _spinner->setVisible(_submission.isLoading());
    _errorLabel->setText(_error.value_or(QString()));
    _errorLabel->setVisible(_error.has_value());
    if (diff) {
        const QString before = plan_wording::rowLine(_result->previous);
        const QString after = plan_wording::rowLine(_result->patched);
        _previous->setText(before);
        _previous->setVisible(!before.isEmpty() && before != after);
        _patched->setText(after);
        // The 4-pixel gap belongs to the struck line.
        _patched->setContentsMargins(
            0, _previous->isVisibleTo(_diffPanel) ? ZoomScope::px(this, 4) : 0, 0, 0);
        _summary->setText(_result->summary);
        _summary->setVisible(!_result->summary.isEmpty());
    }
    const qreal target = _open ? 1 : 0;
    if (_revealAnim->target() != target)
        _revealAnim->animateTo(target, isVisible() ? 200 : 0, QEasingCurve::InOutCubic);
}
