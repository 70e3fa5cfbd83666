#include "features/onboarding_discovery/step_onboarding_parts.h"

#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/provider_glyph.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace step_parts {

StepTintBox::StepTintBox(KitInk fill, KitInk border, qreal borderWidth, qreal radius, QWidget* parent)
    : QWidget(parent)
    , _fill(fill)
    , _border(border)
    , _borderWidth(borderWidth)
    , _radius(radius)
{ }

void StepTintBox::setLook(KitInk fill, KitInk border, qreal borderWidth)
{
    _fill = fill;
    _border = border;
    _borderWidth = borderWidth;
    update();
}

void StepTintBox::setShadows(QList<BoxShadow> shadows)
{
    _shadows = std::move(shadows);
    update();
}

void StepTintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    BoxDecoration look;
    look.fill = _fill.resolve(this);
    look.border = _border.resolve(this);
    look.borderWidth = _borderWidth;
    look.setRadius(ZoomScope::px(this, _radius));
    look.shadows = _shadows;
    paintDecoration(painter, QRectF(rect()), look);
}

StepBadgeGlyph::StepBadgeGlyph(KitIcon glyph, KitInk circle, qreal size, QWidget* parent)
    : QWidget(parent)
    , _glyph(glyph)
    , _circle(circle)
    , _size(size)
{
    setFixedSize(ZoomScope::px(this, size), ZoomScope::px(this, size));
}

void StepBadgeGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_circle.resolve(this));
    painter.drawEllipse(QRectF(rect()));
    const qreal inset = width() * 0.22;
    KitIcons::paint(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), _glyph,
        QColor::fromRgba(AppTheme::inkOnFill));
}

StepNumberMark::StepNumberMark(int number, KitInk colour, bool filled, QWidget* parent)
    : QWidget(parent)
    , _number(number)
    , _colour(colour)
    , _filled(filled)
{
    setFixedSize(ZoomScope::px(this, 18), ZoomScope::px(this, 18));
}

void StepNumberMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = _colour.resolve(this);
    const qreal pen = ZoomScope::px(this, 1.5);
    painter.setPen(QPen(colour, pen));
    painter.setBrush(_filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    painter.drawEllipse(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(ZoomScope::px(this, 10));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(_filled ? QColor::fromRgba(AppTheme::inkOnFill) : colour);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(_number));
}

StepProgressBar::StepProgressBar(double progress, QWidget* parent)
    : QWidget(parent)
    , _shown(std::clamp(progress, 0.0, 1.0))
{
    setObjectName(QStringLiteral("onboarding-progress-bar"));
    setFixedHeight(ZoomScope::px(this, 6));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _motion.setDuration(300);
    _motion.setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(&_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _shown = value.toDouble();
        update();
    });
}

void StepProgressBar::setProgress(double progress)
{
    const double target = std::clamp(progress, 0.0, 1.0);
    _motion.stop();
    _motion.setStartValue(_shown);
    _motion.setEndValue(target);
    _motion.start();
}

void StepProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = ZoomScope::px(this, 4);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius, radius);
    painter.setClipPath(clip);
    painter.fillRect(rect(), AppTheme::dividerClr(this));
    const QRectF fill(0, 0, width() * _shown, height());
    QLinearGradient gradient(fill.topLeft(), fill.topRight());
    gradient.setColorAt(0, QColor::fromRgba(AppTheme::primary));
    gradient.setColorAt(1, QColor::fromRgba(AppTheme::secondary));
    painter.fillRect(fill, gradient);
}

StepPlatformChip::StepPlatformChip(
    const QString& label, const QString& platform, bool chosen, std::function<void()> onTap, QWidget* parent)
    : TapChip(std::move(onTap), parent)
    , _chosen(chosen)
{
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 12, 8, 14, 8);
    Zoom::setSpacing(this, row, 8);
    const KitInk light = fixedInk(AppTheme::inkOnAccent);
    // The logo, or its monogram where the application ships no picture.
    auto* mark = new ProviderGlyph(platform, chosen ? light : ink(&AppTheme::txtSecondary), 16, this);
    mark->setObjectName(QStringLiteral("platform-logo"));
    row->addWidget(mark);
    row->addWidget(new KitLabel(label, TextSpec { 14, chosen ? 600 : 500, 0.2, 1.3 },
        chosen ? light : ink(&AppTheme::txtPrimary), this));
    if (chosen)
        row->addWidget(new KitIconView(KitIcon::check, 16, light, this));
}

void StepPlatformChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor indigo = QColor::fromRgba(AppTheme::primary);
    painter.setPen(QPen(_chosen ? indigo : AppTheme::bdrLight(this), hasFocus() ? 2 : 1));
    painter.setBrush(_chosen ? indigo : AppTheme::bgSecondary(this));
    const qreal radius = ZoomScope::px(this, 8);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
}

void SupportLinkBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::bgSecondary(this));
    const qreal radius = ZoomScope::px(this, 8);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

QWidget* stepChip(int number, const QString& title, bool current, OnboardingStepState state, QWidget* parent)
{
    const step_view::ChipLook look = step_view::chipLook(current, state);
    KitInk fill = ink(&AppTheme::bgSecondary);
    KitInk border = fixedInk(stepTint(AppTheme::shadowInk, 0x0A));
    qreal borderWidth = 0.5;
    KitInk text = ink(&AppTheme::txtSecondary);
    KitInk mark = ink(&AppTheme::txtTertiary);
    switch (look.colours) {
    case step_view::ChipColours::current:
        fill = fixedInk(AppTheme::primary, 0.08);
        border = fixedInk(AppTheme::primary, 0.25);
        borderWidth = 1.5;
        text = mark = fixedInk(AppTheme::primary);
        break;
    case step_view::ChipColours::completed:
        fill = fixedInk(stepTint(AppTheme::successGreen, 0x0A));
        border = fixedInk(stepTint(AppTheme::successGreen, 0x1F));
        text = mark = fixedInk(AppTheme::checkGreen);
        break;
    case step_view::ChipColours::failed:
        fill = fixedInk(stepTint(AppTheme::errorRed, 0x0A));
        border = fixedInk(stepTint(AppTheme::errorRed, 0x1F));
        text = mark = fixedInk(AppTheme::errorRed);
        break;
    case step_view::ChipColours::neutral:
        break;
    }
    auto* chip = new StepTintBox(fill, border, borderWidth, 16, parent);
    chip->setObjectName(QStringLiteral("onboarding-step-chip"));
    if (current)
        chip->setShadows(
            { BoxShadow { QColor::fromRgba(stepTint(AppTheme::shadowInk, 4)), QPointF(0, 1), 3, 0 },
                BoxShadow { QColor::fromRgba(stepTint(AppTheme::shadowInk, 3)), QPointF(0, 2), 8, -1 } });
    auto* row = new QHBoxLayout(chip);
    Zoom::setMargins(chip, row, 10, 6, 12, 6);
    Zoom::setSpacing(chip, row, 6);
    QWidget* indicator = nullptr;
    switch (look.mark) {
    case step_view::ChipMark::spinner: {
        auto* spinner = new CircularLoader(chip, CircularLoaderStyle { 16, 2 });
        spinner->setColour(mark.resolve(chip));
        indicator = spinner;
        break;
    }
    case step_view::ChipMark::check:
        indicator = new KitIconView(KitIcon::checkCircle, 16, fixedInk(AppTheme::checkGreen), chip);
        break;
    case step_view::ChipMark::skip:
        indicator = new KitIconView(KitIcon(char32_t(0xE160)), 16, ink(&AppTheme::txtTertiary), chip);
        break;
    case step_view::ChipMark::alert:
        indicator = new KitIconView(KitIcon::alertCircle, 16, fixedInk(AppTheme::errorRed), chip);
        break;
    case step_view::ChipMark::number:
        indicator = new StepNumberMark(number, mark, current, chip);
        break;
    }
    indicator->setObjectName(QStringLiteral("onboarding-step-chip-mark"));
    row->addWidget(indicator, 0, Qt::AlignVCenter);
    auto* label = new KitLabel(title, TextSpec { 13, look.medium ? 500 : 400, 0.1, 1.3 }, text, chip);
    label->setMaxLines(1);
    row->addWidget(label, 0, Qt::AlignVCenter);
    return chip;
}

QWidget* statusBox(const step_view::StepBody& body, std::function<void()> retry, std::function<void()> skip,
    bool submitting, QWidget* parent)
{
    KitInk fill = fixedInk(stepTint(AppTheme::noticeBlue, 0x0A));
    KitInk border = fixedInk(stepTint(AppTheme::noticeBlue, 0x1F));
    KitInk text = fixedInk(AppTheme::infoBlue);
    QWidget* icon = nullptr;
    auto* box = new StepTintBox(fill, border, 0.5, 10, parent);
    box->setObjectName(QStringLiteral("step-status"));
    switch (body.kind) {
    case step_view::BodyKind::completed:
        fill = fixedInk(stepTint(AppTheme::successGreen, 0x0A));
        border = fixedInk(stepTint(AppTheme::successGreen, 0x1F));
        text = fixedInk(AppTheme::checkGreen);
        icon = new StepBadgeGlyph(KitIcon::check, fixedInk(AppTheme::checkGreen), 20, box);
        break;
    case step_view::BodyKind::failed:
        fill = fixedInk(stepTint(AppTheme::errorRed, 0x0A));
        border = fixedInk(stepTint(AppTheme::errorRed, 0x1F));
        text = fixedInk(AppTheme::errorRed);
        icon = new StepBadgeGlyph(KitIcon::close, fixedInk(AppTheme::errorRed), 20, box);
        break;
    case step_view::BodyKind::skipped:
        fill = ink(&AppTheme::bgSecondary);
        border = ink(&AppTheme::bdrNeutral);
        text = ink(&AppTheme::txtSecondary);
        icon = new StepBadgeGlyph(KitIcon(char32_t(0xE160)), ink(&AppTheme::txtTertiary), 20, box);
        break;
    default: {
        auto* spinner = new CircularLoader(box, CircularLoaderStyle { 18, 2.5 });
        spinner->setColour(AppTheme::withAlpha(QColor::fromRgba(AppTheme::primary), 0.8));
        icon = spinner;
        break;
    }
    }
    box->setLook(fill, border, 0.5);
    auto* column = new QVBoxLayout(box);
    Zoom::setMargins(box, column, 14, 12, 14, 12);
    Zoom::setSpacing(box, column, 12);
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(box, row, 10);
    icon->setObjectName(QStringLiteral("step-status-icon"));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* message = new KitLabel(body.message, KitText::small, text, box);
    message->setObjectName(QStringLiteral("step-status-message"));
    row->addWidget(message, 1);
    column->addLayout(row);
    if (body.kind == step_view::BodyKind::failed && (body.offersRetry || body.offersSkip)) {
        auto* actions = new QHBoxLayout;
        Zoom::setSpacing(box, actions, 10);
        if (body.offersRetry) {
            auto* again = new PrimaryButton(QStringLiteral("Retry"), box);
            again->setObjectName(QStringLiteral("step-retry"));
            again->setIcon(KitIcon::refresh);
            again->setEnabled(!submitting);
            QObject::connect(again, &PrimaryButton::activated, box, retry);
            actions->addWidget(again, 1);
        }
        if (body.offersSkip) {
            auto* later = new TextActionButton(QStringLiteral("Skip"), box);
            later->setObjectName(QStringLiteral("step-failed-skip"));
            later->setIcon(KitIcon(char32_t(0xE160)));
            later->setEnabled(!submitting);
            QObject::connect(later, &TextActionButton::activated, box, skip);
            actions->addWidget(later, 1);
        }
        column->addLayout(actions);
    }
    return box;
}

QWidget* substepList(const QList<SubstepStatus>& substeps, QWidget* parent)
{
    auto* box = new StepTintBox(ink(&AppTheme::bgSecondary), fixedInk(0), 0, 10, parent);
    box->setObjectName(QStringLiteral("step-substeps"));
    auto* column = new QVBoxLayout(box);
    Zoom::setMargins(box, column, 12, 10, 12, 10);
    Zoom::setSpacing(box, column, 8);
    for (const SubstepStatus& substep : substeps) {
        auto* row = new QHBoxLayout;
        Zoom::setSpacing(box, row, 10);
        QWidget* glyph = nullptr;
        switch (substep.status) {
        case OnboardingStepState::pending:
            glyph = new StepBadgeGlyph(KitIcon::none, ink(&AppTheme::txtTertiary, 0.4), 8, box);
            break;
        case OnboardingStepState::inProgress: {
            auto* spinner = new CircularLoader(box, CircularLoaderStyle { 14, 2 });
            spinner->setColour(QColor::fromRgba(AppTheme::primary));
            glyph = spinner;
            break;
        }
        case OnboardingStepState::completed:
            glyph = new KitIconView(KitIcon::checkCircle, 16, fixedInk(AppTheme::checkGreen), box);
            break;
        case OnboardingStepState::failed:
            glyph = new KitIconView(KitIcon::alertCircle, 16, fixedInk(AppTheme::errorRed), box);
            break;
        case OnboardingStepState::skipped:
            glyph = new KitIconView(KitIcon(char32_t(0xE160)), 16, fixedInk(AppTheme::warningAmber), box);
            break;
        }
        glyph->setObjectName(QStringLiteral("step-substep-glyph"));
        auto* slot = new QWidget(box);
        slot->setFixedWidth(ZoomScope::px(box, 16));
        auto* slotRow = new QHBoxLayout(slot);
        slotRow->setContentsMargins(0, 0, 0, 0);
        slotRow->addWidget(glyph, 0, Qt::AlignCenter);
        row->addWidget(slot, 0, Qt::AlignTop);
        auto* words = new QVBoxLayout;
        words->setSpacing(ZoomScope::px(box, 2));
        words->addWidget(new KitLabel(step_view::substepTitle(substep), TextSpec { 14, 500, 0.2, 1.4 },
            ink(&AppTheme::txtPrimary), box));
        if (substep.status == OnboardingStepState::failed && substep.error && !substep.error->isEmpty()) {
            auto* error = new KitLabel(*substep.error, KitText::small, fixedInk(AppTheme::errorRed), box);
            error->setMaxLines(2);
            words->addWidget(error);
        }
        row->addLayout(words, 1);
        column->addLayout(row);
    }
    return box;
}

QWidget* stepIconBox(const OnboardingStep& step, OnboardingStepState state, QWidget* parent)
{
    KitInk fill = fixedInk(AppTheme::primary, 0.10);
    KitInk colour = fixedInk(AppTheme::primary);
    if (state == OnboardingStepState::completed || state == OnboardingStepState::skipped) {
        fill = fixedInk(stepTint(AppTheme::successGreen, 0x0A));
        colour = fixedInk(AppTheme::checkGreen);
    } else if (state == OnboardingStepState::failed) {
        fill = fixedInk(stepTint(AppTheme::errorRed, 0x0A));
        colour = fixedInk(AppTheme::errorRed);
    }
    auto* box = new StepTintBox(fill, fixedInk(0), 0, 10, parent);
    box->setObjectName(QStringLiteral("step-icon"));
    box->setFixedSize(ZoomScope::px(box, 40), ZoomScope::px(box, 40));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    const step_view::StepGlyph glyph = step_view::stepGlyph(step.icon);
    auto* view = new KitIconView(KitIcon(glyph.glyph), 20, colour, box);
    if (glyph.asset)
        view->setSvg(*glyph.asset);
    row->addWidget(view, 0, Qt::AlignCenter);
    return box;
}

} // namespace step_parts
