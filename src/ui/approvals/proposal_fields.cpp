#include "ui/approvals/proposal_fields.h"

#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace proposal_fields {
namespace {

// Chips are pills a size below the action buttons.
constexpr CleanButtonStyle chipStyle { KitInsets::symmetric(14, 7), 16, TextSpec { 13, 500, 0.2, 1.2 } };

// The short accent bar under a hero title.
class HeroAccentBar : public KitWidget {
public:
    explicit HeroAccentBar(QWidget* parent)
        : KitWidget(parent)
    {
        Zoom::setFixedSize(this, 40, 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor::fromRgba(AppTheme::accent));
        gradient.setColorAt(1, QColor::fromRgba(AppTheme::accentGradientEnd));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(rect(), 1, 1);
    }
};

void addGap(QWidget* owner, QVBoxLayout* column, int gap)
{
    if (column->count() > 0)
        Zoom::addSpacing(owner, column, gap);
}

} // namespace

QWidget* buildFrame(FrameSpec spec, QWidget* parent)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* heading = new KitLabel(
        spec.headline, KitText::body.withWeight(600).withLineHeight(1.3), ink(&AppTheme::txtPrimary), body);
    heading->setObjectName(QStringLiteral("proposalHeadline"));
    if (spec.trailing) {
        auto* row = new QHBoxLayout;
        Zoom::setSpacing(body, row, 8);
        row->addWidget(heading, 1);
        row->addWidget(spec.trailing, 0, Qt::AlignTop);
        column->addLayout(row);
    } else {
        column->addWidget(heading);
    }
    if (!spec.heroTitle.trimmed().isEmpty()) {
        Zoom::addSpacing(body, column, 16);
        auto* title
            = new KitLabel(spec.heroTitle, TextSpec { 18, 600, -0.2, 1.2 }, ink(&AppTheme::txtPrimary), body);
        title->setObjectName(QStringLiteral("proposalHeroTitle"));
        column->addWidget(title);
        Zoom::addSpacing(body, column, 8);
        column->addWidget(new HeroAccentBar(body));
    }
    if (!spec.reasoning.trimmed().isEmpty()) {
        Zoom::addSpacing(body, column, 12);
        column->addWidget(new KitLabel(
            QStringLiteral("We heard you say"), KitText::overline, ink(&AppTheme::txtTertiary), body));
        Zoom::addSpacing(body, column, 6);
        column->addWidget(new KitLabel(
            spec.reasoning, KitText::body.withLineHeight(1.4), ink(&AppTheme::txtSecondary), body));
    }
    if (spec.badge) {
        addGap(body, column, 16);
        column->addWidget(spec.badge);
    }
    for (const FieldSchema& field : spec.fields) {
        addGap(body, column, 16);
        auto* caption
            = new KitLabel(field.label, TextSpec { 10.5, 500, 0.9, 1.2 }, ink(&AppTheme::txtTertiary), body);
        caption->setUpperCase(true);
        caption->setObjectName(QStringLiteral("fieldLabel_") + field.key);
        column->addWidget(caption);
        if (!field.description.trimmed().isEmpty()) {
            Zoom::addSpacing(body, column, 2);
            column->addWidget(
                new KitLabel(field.description, KitText::smallLight, ink(&AppTheme::txtTertiary, 0.7), body));
        }
        Zoom::addSpacing(body, column, 4);
        if (field.control) {
            field.control->setObjectName(field.control->objectName().isEmpty()
                    ? QStringLiteral("field_") + field.key
                    : field.control->objectName());
            column->addWidget(field.control);
        }
    }
    if (spec.afterFields) {
        Zoom::addSpacing(body, column, 20);
        column->addWidget(spec.afterFields);
    }
    CardStyle style;
    style.padding = KitInsets::all(20);
    auto* card = new ElegantCard(body, style, parent);
    card->setObjectName(QStringLiteral("proposalFrame"));
    return card;
}

QWidget* textField(QString* text, const QString& hint, int maxLines, QWidget* parent, bool numeric)
{
    auto* field = new ElegantTextField(parent);
    field->setHint(hint);
    if (maxLines > 1) {
        field->setKeyboard(ElegantTextField::Keyboard::multiline);
        field->setLines(1, maxLines);
    } else if (numeric) {
        field->setKeyboard(ElegantTextField::Keyboard::number);
    }
    field->setText(*text);
    QObject::connect(
        field, &ElegantTextField::textChanged, field, [text](const QString& value) { *text = value; });
    return field;
}

QWidget* readOnlyValue(const QString& value, QWidget* parent, bool splitLines)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        auto* dash = new KitLabel(QStringLiteral("—"), KitText::body, ink(&AppTheme::txtTertiary), parent);
        padVertically(dash, 2);
        return dash;
    }
    if (!splitLines || !trimmed.contains(u'\n'))
        return new KitLabel(trimmed, KitText::body, ink(&AppTheme::txtPrimary), parent);
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, column, 2);
    const QStringList lines = trimmed.split(u'\n');
    column->addWidget(new KitLabel(lines.first(), KitText::body, ink(&AppTheme::txtPrimary), box));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty())
            column->addWidget(new KitLabel(lines[i], KitText::small, ink(&AppTheme::txtSecondary), box));
    }
    return box;
}

QString updateBadgeText(const QString& existingName, const QString& fallback, const QString& verb)
{
    const QString name = existingName.trimmed();
    if (name.isEmpty())
        return fallback;
    return QStringLiteral("I found \"%1\" already — I'll %2 it in place.").arg(name, verb);
}

QWidget* updateBadge(
    const QString& existingName, const QString& fallback, QWidget* parent, const QString& verb)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(row, layout, 6);
    auto* dot = new KitLabel(
        QStringLiteral("↻"), KitText::small.withWeight(600), fixedInk(AppTheme::infoBlue), row);
    layout->addWidget(dot, 0, Qt::AlignTop);
    auto* text = new KitLabel(updateBadgeText(existingName, fallback, verb), KitText::small.withWeight(500),
        ink(&AppTheme::txtSecondary), row);
    text->setObjectName(QStringLiteral("updateBadge"));
    layout->addWidget(text, 1);
    return row;
}

QWidget* supportingText(const QString& text, QWidget* parent)
{
    const QString trimmed = text.trimmed();
    return new KitLabel(trimmed.isEmpty() ? QStringLiteral("—") : trimmed, KitText::body.withLineHeight(1.4),
        ink(trimmed.isEmpty() ? &AppTheme::txtTertiary : &AppTheme::txtSecondary), parent);
}

QWidget* toneChip(const QString& text, ElegantTone tone, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ElegantToneChip(text, tone, false, row));
    layout->addStretch(1);
    return row;
}

QWidget* chipStrip(const QStringList& texts, QWidget* parent)
{
    if (texts.isEmpty()) {
        auto* dash = new KitLabel(QStringLiteral("—"), KitText::body, ink(&AppTheme::txtTertiary), parent);
        padVertically(dash, 2);
        return dash;
    }
    auto* strip = new QWidget(parent);
    KitFlowLayout* flow = chipFlow(strip, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString& text : texts)
        flow->addWidget(new ElegantToneChip(text, ElegantTone::neutral, false, strip));
    return strip;
}

KitFlowLayout* chipFlow(QWidget* holder, int logicalGap)
{
    auto* flow = new KitFlowLayout(holder, logicalGap, logicalGap);
    followZoom(holder, [holder, guarded = QPointer<KitFlowLayout>(flow), logicalGap] {
        const int gap = ZoomScope::px(holder, logicalGap);
        if (guarded)
            guarded->setSpacings(gap, gap);
    });
    return flow;
}

void padVertically(QWidget* widget, int logical)
{
    followZoom(widget, [widget, logical] {
        const int pad = ZoomScope::px(widget, logical);
        widget->setContentsMargins(0, pad, 0, pad);
    });
}

QWidget* clarifyingQuestions(const QStringList& questions, QWidget* parent)
{
    if (questions.isEmpty())
        return nullptr;
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("clarifyingQuestions"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ElegantSectionLabel(QStringLiteral("I'd like to clarify"), block));
    Zoom::addSpacing(block, column, 6);
    for (const QString& question : questions) {
        column->addWidget(new ElegantBulletRow(question, block));
        Zoom::addSpacing(block, column, 6);
    }
    return block;
}

QWidget* apology(const QString& text, QWidget* parent)
{
    auto* label = new KitLabel(text, KitText::body.withSize(15), ink(&AppTheme::txtSecondary), parent);
    label->setObjectName(QStringLiteral("proposalApology"));
    return label;
}

QWidget* noticeBadge(
    const QString& glyph, QRgb colour, const QString& text, const QString& objectName, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(row, layout, 6);
    layout->addWidget(
        new KitLabel(glyph, KitText::small.withWeight(600), fixedInk(colour), row), 0, Qt::AlignTop);
    auto* sentence = new KitLabel(text, KitText::small.withWeight(500), ink(&AppTheme::txtSecondary), row);
    sentence->setObjectName(objectName);
    layout->addWidget(sentence, 1);
    return row;
}

QWidget* quietItalic(const QString& text, QWidget* parent)
{
    auto* label = new KitLabel(text, KitText::body.withItalic(true), ink(&AppTheme::txtTertiary), parent);
    padVertically(label, 2);
    return label;
}

QString shortDate(const QDateTime& when)
{
    return QLocale::c().toString(when.date(), QStringLiteral("d MMM yyyy"));
}

} // namespace proposal_fields

TextLinkButton::TextLinkButton(const QString& text, QWidget* parent, qreal size)
    : KitWidget(parent)
    , _label(new KitLabel(
          text, KitText::small.withSize(size).withWeight(500), ink(&AppTheme::txtSecondary), this))
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    Zoom::setMargins(this, layout, 4, 2, 4, 2);
    layout->addWidget(_label);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString TextLinkButton::text() const
{
    return _label->text();
}

void TextLinkButton::setText(const QString& text)
{
    _label->setText(text);
}

void TextLinkButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        _label->setInk(ink(&AppTheme::txtSecondary, isEnabled() ? -1.0 : 0.38));
    KitWidget::changeEvent(event);
}

EditModeToggle::EditModeToggle(bool editing, QWidget* parent)
    : TextLinkButton(editing ? QStringLiteral("Done editing") : QStringLiteral("Edit"), parent)
{
    setObjectName(QStringLiteral("editModeToggle"));
}

ChipPicker::ChipPicker(const QStringList& labels, int picked, QWidget* parent)
    : KitWidget(parent)
    , _labels(labels)
    , _picked(picked)
{
    KitFlowLayout* flow = proposal_fields::chipFlow(this, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* chip = new CleanButton(labels[i],
            i == picked ? CleanButtonVariant::primary : CleanButtonVariant::outline, this,
            proposal_fields::chipStyle);
        chip->setObjectName(QStringLiteral("chip_%1").arg(i));
        connect(chip, &CleanButton::activated, this, [this, i] { pick(i); });
        flow->addWidget(chip);
    }
}

void ChipPicker::pick(int index)
{
    if (index < 0 || index >= _labels.size())
        return;
    _picked = index;
    Q_EMIT picked(index);
}
