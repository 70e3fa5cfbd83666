#include "ui/content/question_card.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/roving_focus_group.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr TextSpec kQuestionText { 16, 400, 0.2, 1.55 };
constexpr TextSpec kRationaleText { 12, 300, 0.6, 1.4 };
constexpr TextSpec kGuidanceText { 14, 300, 0.2, 1.4 };
constexpr TextSpec kPillText { 16, 400, 0.2, 1.55 };
constexpr PrimaryButtonStyle kButton { KitInsets::symmetric(24, 12), 8, 44 };

KitLabel* guidanceLabel(const QString& text)
{
    auto label = new KitLabel(text, kGuidanceText, ink(&AppTheme::txtTertiary));
    return label;
}

QString trimmed(const ElegantTextField* field)
{
    return field ? field->text().trimmed() : QString();
}

ElegantTextField* otherField(const QString& hint)
{
    auto field = new ElegantTextField;
    field->setLabel(QStringLiteral("Other"));
    field->setHint(hint);
    field->setLines(2, 4);
    field->setKeyboard(ElegantTextField::Keyboard::multiline);
    return field;
}
} // namespace

// One option of a multi-select or single-choice question.
class QuestionOptionPill : public KitTapWidget {
public:
    enum class Look { multi, radio };
    QuestionOptionPill(const QuestionCardOption& option, Look look, std::function<void()> tap)
        : KitTapWidget(std::move(tap))
        , _option(option)
        , _look(look)
    {
        setObjectName((look == Look::multi ? QStringLiteral("multi-select-") : QStringLiteral("radio-"))
            + option.value);
        setToolTip({});
    }
    void setSelected(bool selected)
    {
        if (_selected == selected)
            return;
        _selected = selected;
        updateGeometry();
        update();
    }
    bool isSelected() const { return _selected; }
    const QuestionCardOption& option() const { return _option; }
    QSize sizeHint() const override
    {
        return { int(KitPaint::textWidth(this, spec(), _option.label)) + px(32) + 1,
            int(KitPaint::lineHeight(this, spec())) + px(16) };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = AppTheme::accentAdapted(this, QColor(AppTheme::primary));
        QColor fill = AppTheme::bgSecondary(this);
        QColor border = AppTheme::bdrLight(this);
        QColor text = AppTheme::txtPrimary(this);
        if (_selected && _look == Look::multi) {
            fill = accent;
            border = Qt::transparent;
            text = QColor(AppTheme::inkOnAccent);
        } else if (_selected) {
            fill = AppTheme::withAlpha(accent, 0.08);
            border = AppTheme::withAlpha(accent, 0.32);
            text = accent;
        }
        if (isPressed())
            fill = fill.darker(105);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, pxf(8), pxf(8));
        KitPaint::drawText(p, this, spec(), _option.label, QPointF(px(16), px(8)), width() - px(32), text, 1);
    }

private:
    TextSpec spec() const
    {
        TextSpec s = kPillText;
        if (_selected) {
            s.weight = 600;
            if (_look == Look::multi)
                s.letterSpacing = 0.3;
        }
        return s;
    }
    QuestionCardOption _option;
    Look _look;
    bool _selected = false;
};

namespace {

// The options as pills in one wrapping row under `body` (or a note that there
// are none); a tap on a pill calls `tapped` with its value.
QList<QuestionOptionPill*> addOptionPills(QWidget* owner, QVBoxLayout* body,
    const QList<QuestionCardOption>& options, QuestionOptionPill::Look look,
    const std::function<void(const QString&)>& tapped)
{
    QList<QuestionOptionPill*> pills;
    if (options.isEmpty()) {
        body->addWidget(guidanceLabel(QStringLiteral("No options provided.")));
        return pills;
    }
    auto wrap = new QWidget;
    auto flow = new KitFlowLayout(wrap, 8, 8);
    Zoom::setMargins(owner, flow, {});
    for (const auto& option : options) {
        auto pill = new QuestionOptionPill(option, look, [tapped, value = option.value] { tapped(value); });
        flow->addWidget(pill);
        pills.append(pill);
    }
    body->addWidget(wrap);
    return pills;
}

// The "Other" field under the options; `edited` runs on every change of its text.
ElegantTextField* addOtherField(
    QWidget* owner, QVBoxLayout* body, const QString& hint, std::function<void()> edited)
{
    Zoom::addSpacing(owner, body, 16);
    auto field = otherField(hint);
    QObject::connect(field, &ElegantTextField::textChanged, owner, std::move(edited));
    body->addWidget(field);
    return field;
}

} // namespace

namespace multi_select_rules {
std::optional<QString> helperText(
    int picked, std::optional<int> minSelections, std::optional<int> maxSelections)
{
    const int minimum = minSelections.value_or(1);
    if (maxSelections && picked > *maxSelections)
        return QStringLiteral("Picked %1. The AI suggested up to %2 — you can still continue.")
            .arg(picked)
            .arg(*maxSelections);
    if (picked >= minimum)
        return std::nullopt;
    if (!minSelections || *minSelections == 1)
        return QStringLiteral("Pick at least one to continue.");
    return QStringLiteral("Pick at least %1 to continue.").arg(minimum);
}

bool canSubmit(int picked, std::optional<int> minSelections, bool allowFreeText, const QString& freeText)
{
    return picked >= minSelections.value_or(1) || (allowFreeText && !freeText.trimmed().isEmpty());
}
} // namespace multi_select_rules

QuestionCardShell::QuestionCardShell(
    const QString& question, const QString& rationale, bool showContinue, QWidget* parent)
    : QWidget(parent)
{
    auto outer = new QVBoxLayout(this);
    Zoom::setMargins(this, outer, {});
    auto column = new QWidget;
    auto v = new QVBoxLayout(column);
    Zoom::setMargins(this, v, {});
    v->setSpacing(0);
    if (!question.isEmpty()) {
        auto label = new KitLabel(question, kQuestionText, ink(&AppTheme::txtPrimary));
        label->setObjectName(QStringLiteral("question"));
        v->addWidget(label);
        if (!rationale.isEmpty()) {
            Zoom::addSpacing(this, v, 4);
            auto why = new KitLabel(rationale, kRationaleText, ink(&AppTheme::txtTertiary));
            why->setObjectName(QStringLiteral("rationale"));
            v->addWidget(why);
        }
        Zoom::addSpacing(this, v, 16);
    }
    _body = new QVBoxLayout;
    _body->setSpacing(0);
    v->addLayout(_body);
    if (showContinue) {
        Zoom::addSpacing(this, v, 20);
        _continue = new PrimaryButton(QStringLiteral("Continue"), nullptr, kButton);
        connect(_continue, &PrimaryButton::activated, this, [this] {
            if (_canContinue && !_submitting)
                Q_EMIT continueRequested();
        });
        v->addWidget(_continue, 0, Qt::AlignRight);
    }
    outer->addWidget(new ElegantHitlCard(column));
    refresh();
}

bool QuestionCardShell::event(QEvent* event)
{
    // The body fills the card after the shell is made, and may add a
    // control later (its layout asks again then).
    if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
        placeContinueLast();
    return QWidget::event(event);
}

void QuestionCardShell::placeContinueLast()
{
    if (!_continue)
        return;
    // The card's last Tab stop after the button in the window's chain;
    // hidden and disabled ones count, as they may come back.
    QWidget* last = nullptr;
    bool buttonSeen = false;
    for (QWidget* widget = nextInFocusChain(); widget && widget != this;
         widget = widget->nextInFocusChain()) {
        if (!isAncestorOf(widget))
            continue;
        if (widget == _continue || _continue->isAncestorOf(widget))
            buttonSeen = true;
        else if (buttonSeen && widget->focusPolicy() != Qt::NoFocus)
            last = widget;
    }
    if (last)
        QWidget::setTabOrder(last, _continue);
}

void QuestionCardShell::setContinueEnabled(bool enabled)
{
    _canContinue = enabled;
    refresh();
}

void QuestionCardShell::setSubmitting(bool submitting)
{
    _submitting = submitting;
    refresh();
}

void QuestionCardShell::refresh()
{
    if (!_continue)
        return;
    _continue->setText(_submitting ? QStringLiteral("Saving…") : QStringLiteral("Continue"));
    _continue->setEnabled(_canContinue && !_submitting);
}

QuestionBody::QuestionBody(const QString& question, const QString& rationale, bool showContinue,
    QuestionSubmit onSubmit, QWidget* parent)
    : QWidget(parent)
    , _shell(new QuestionCardShell(question, rationale, showContinue))
    , _onSubmit(std::move(onSubmit))
{
    auto layout = new QVBoxLayout(this);
    Zoom::setMargins(this, layout, {});
    layout->addWidget(_shell);
    connect(_shell, &QuestionCardShell::continueRequested, this, [this] {
        if (canSubmit())
            fire(response());
    });
}

void QuestionBody::setSubmitting(bool submitting)
{
    _submitting = submitting;
    _shell->setSubmitting(submitting);
    refreshContinue();
}

void QuestionBody::fire(const QuestionResponse& response)
{
    if (_submitting)
        return;
    if (_onSubmit)
        _onSubmit(response);
    Q_EMIT submitted(response);
}

void QuestionBody::refreshContinue()
{
    _shell->setContinueEnabled(canSubmit());
}

MultiSelectQuestion::MultiSelectQuestion(const QString& question, const QList<QuestionCardOption>& options,
    const QString& rationale, std::optional<int> minSelections, std::optional<int> maxSelections,
    bool allowFreeText, QuestionSubmit onSubmit, QWidget* parent)
    : QuestionBody(question, rationale, true, std::move(onSubmit), parent)
    , _min(minSelections)
    , _max(maxSelections)
    , _allowFree(allowFreeText)
{
    auto body = shell()->bodyLayout();
    _pills = addOptionPills(this, body, options, QuestionOptionPill::Look::multi,
        [this](const QString& value) { toggle(value); });
    if (_allowFree)
        _free = addOtherField(
            this, body, QStringLiteral("Add anything else worth knowing"), [this] { refresh(); });
    Zoom::addSpacing(this, body, 8);
    _helper = guidanceLabel({});
    _helper->setObjectName(QStringLiteral("guidance"));
    body->addWidget(_helper);
    refresh();
}

void MultiSelectQuestion::toggle(const QString& value)
{
    if (!_selected.removeOne(value))
        _selected.append(value);
    refresh();
}

QString MultiSelectQuestion::helperText() const
{
    return multi_select_rules::helperText(int(_selected.size()), _min, _max).value_or(QString());
}

bool MultiSelectQuestion::canSubmit() const
{
    return multi_select_rules::canSubmit(int(_selected.size()), _min, _allowFree, trimmed(_free));
}

QuestionResponse MultiSelectQuestion::response() const
{
    const QString text = trimmed(_free);
    return { _selected, text.isEmpty() ? std::nullopt : std::optional<QString>(text), std::nullopt };
}

void MultiSelectQuestion::refresh()
{
    for (auto pill : _pills)
        pill->setSelected(_selected.contains(pill->option().value));
    const QString helper = helperText();
    _helper->setText(helper);
    _helper->setVisible(!helper.isEmpty());
    refreshContinue();
}

RadioQuestion::RadioQuestion(const QString& question, const QList<QuestionCardOption>& options,
    const QString& rationale, const std::optional<QString>& initialValue, bool allowFreeText,
    QuestionSubmit onSubmit, QWidget* parent)
    : QuestionBody(question, rationale, true, std::move(onSubmit), parent)
    , _stops(new RovingFocusGroup(this))
    , _allowFree(allowFreeText)
{
    _stops->setPreferred([this]() -> QWidget* {
        for (QuestionOptionPill* pill : std::as_const(_pills)) {
            if (pill->isSelected())
                return pill;
        }
        return nullptr;
    });
    if (initialValue && std::any_of(options.begin(), options.end(), [&](const auto& o) {
            return o.value == *initialValue;
        }))
        _selected = initialValue;
    auto body = shell()->bodyLayout();
    _pills = addOptionPills(this, body, options, QuestionOptionPill::Look::radio,
        [this](const QString& value) { select(value); });
    for (QuestionOptionPill* pill : std::as_const(_pills))
        _stops->add(pill);
    if (_allowFree)
        _free = addOtherField(
            this, body, QStringLiteral("Or describe in your own words"), [this] { refresh(); });
    refresh();
}

void RadioQuestion::select(const QString& value)
{
    _selected = value;
    refresh();
}

bool RadioQuestion::canSubmit() const
{
    return _selected.has_value() || (_allowFree && !trimmed(_free).isEmpty());
}

QuestionResponse RadioQuestion::response() const
{
    const QString text = trimmed(_free);
    return { _selected ? QStringList { *_selected } : QStringList {},
        text.isEmpty() ? std::nullopt : std::optional<QString>(text), std::nullopt };
}

void RadioQuestion::refresh()
{
    for (auto pill : _pills)
        pill->setSelected(_selected && pill->option().value == *_selected);
    _stops->sync();
    refreshContinue();
}

ProseQuestion::ProseQuestion(const QString& question, const QString& rationale, const QString& initialText,
    bool allowEmpty, QuestionSubmit onSubmit, QWidget* parent, const QString& placeholder, int minLines,
    int maxLines)
    : QuestionBody(question, rationale, true, std::move(onSubmit), parent)
    , _allowEmpty(allowEmpty)
{
    _field = new ElegantTextField;
    _field->setHint(placeholder.isEmpty() ? QStringLiteral("Tell us in your own words…") : placeholder);
    _field->setLines(minLines, maxLines);
    _field->setKeyboard(ElegantTextField::Keyboard::multiline);
    _field->setText(initialText);
    connect(_field, &ElegantTextField::textChanged, this, [this] { refreshContinue(); });
    shell()->bodyLayout()->addWidget(_field);
    refreshContinue();
}

bool ProseQuestion::canSubmit() const
{
    return _allowEmpty || !trimmed(_field).isEmpty();
}

QuestionResponse ProseQuestion::response() const
{
    return { {}, trimmed(_field), std::nullopt };
}

ConfirmationQuestion::ConfirmationQuestion(const QString& question, const QString& rationale,
    QuestionSubmit onSubmit, QWidget* parent, const QString& yesLabel, const QString& noLabel)
    : QuestionBody(question, rationale, false, std::move(onSubmit), parent)
    , _yes(new PrimaryButton(yesLabel, nullptr, kButton))
    , _no(new PrimaryButton(noLabel, nullptr, kButton))
    , _buttons(new QWidget)
{
    connect(_yes, &PrimaryButton::activated, this, [this] { fire({ {}, std::nullopt, true }); });
    connect(_no, &PrimaryButton::activated, this, [this] { fire({ {}, std::nullopt, false }); });
    shell()->bodyLayout()->addWidget(_buttons);
    arrange(false);
}

void ConfirmationQuestion::arrange(bool sideBySide)
{
    if (_arranged && sideBySide == _sideBySide)
        return;
    _arranged = true;
    _sideBySide = sideBySide;
    delete _buttons->layout();
    QBoxLayout* box = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(_buttons))
                                 : static_cast<QBoxLayout*>(new QVBoxLayout(_buttons));
    Zoom::setMargins(this, box, {});
    Zoom::setSpacing(this, box, 8);
    _yes->setFillWidth(!sideBySide);
    _no->setFillWidth(!sideBySide);
    if (sideBySide) {
        box->addStretch(1);
        box->addWidget(_no);
        box->addWidget(_yes);
    } else {
        box->addWidget(_yes);
        box->addWidget(_no);
    }
}

void ConfirmationQuestion::resizeEvent(QResizeEvent* event)
{
    QuestionBody::resizeEvent(event);
    arrange(width() >= kRowWidth);
}

QuestionCard::QuestionCard(const QuestionCardSpec& spec, QuestionSubmit onSubmit, QWidget* parent)
    : QWidget(parent)
{
    auto layout = new QVBoxLayout(this);
    Zoom::setMargins(this, layout, {});
    auto submit = [this, onSubmit](const QuestionResponse& r) {
        if (onSubmit)
            onSubmit(r);
        Q_EMIT submitted(r);
    };
    if (!spec.kind) {
        auto text = new KitLabel(spec.question, kQuestionText, ink(&AppTheme::txtPrimary));
        text->setObjectName(QStringLiteral("question"));
        layout->addWidget(text);
        return;
    }
    switch (*spec.kind) {
    case QuestionCardKind::multiSelect:
        _body = new MultiSelectQuestion(spec.question, spec.options, spec.rationale, spec.minSelections,
            spec.maxSelections, spec.allowFreeText, submit);
        break;
    case QuestionCardKind::radio:
        _body = new RadioQuestion(
            spec.question, spec.options, spec.rationale, spec.initialValue, spec.allowFreeText, submit);
        break;
    case QuestionCardKind::prose:
        _body = new ProseQuestion(
            spec.question, spec.rationale, spec.initialValue.value_or(QString()), spec.allowEmpty, submit);
        break;
    case QuestionCardKind::confirmation:
        _body = new ConfirmationQuestion(spec.question, spec.rationale, submit);
        break;
    }
    layout->addWidget(_body);
}

void QuestionCard::setSubmitting(bool submitting)
{
    if (_body)
        _body->setSubmitting(submitting);
}
