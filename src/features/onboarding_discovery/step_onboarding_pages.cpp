#include "features/onboarding_discovery/step_onboarding_pages.h"

#include "auth/auth_service.h"
#include "auth/role_based_navigation.h"
#include "base/async.h"
#include "features/onboarding_discovery/discovery_page_parts.h"
#include "features/onboarding_discovery/step_onboarding_view.h"
#include "net/dio_client.h"
#include "net/error_translator.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/onboarding_step_list_skeleton.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/provider_glyph.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_input_field.h"
#include "ui/onboarding/onboarding_skeleton.h"
#include "ui/style/app_theme.h"
#include "ui/style/brand_colours.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace step_onboarding;

namespace {
OnboardingRepository sharedRepository(const std::optional<OnboardingRepository>& given)
{
    return given ? *given : OnboardingRepository(&DioClient::instance());
}

ElegantTone toneOf(step_view::Tone tone)
{
    switch (tone) {
    case step_view::Tone::success:
        return ElegantTone::success;
    case step_view::Tone::warning:
        return ElegantTone::warning;
    case step_view::Tone::error:
        return ElegantTone::critical;
    case step_view::Tone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

ElegantTone toneOf(OnboardingStepState state)
{
    switch (state) {
    case OnboardingStepState::completed:
        return ElegantTone::success;
    case OnboardingStepState::failed:
        return ElegantTone::critical;
    case OnboardingStepState::skipped:
    case OnboardingStepState::pending:
    case OnboardingStepState::inProgress:
        break;
    }
    return ElegantTone::neutral;
}

constexpr QRgb stepTint(QRgb colour, int alpha)
{
    return AppTheme::withAlpha8(colour, alpha);
}

// A rounded box in given colours (theme roles or fixed ones) holding a
// layout: the status boxes, the notice, the chips and the substep list.
class StepTintBox : public QWidget {
public:
    StepTintBox(KitInk fill, KitInk border, qreal borderWidth, qreal radius, QWidget* parent = nullptr)
        : QWidget(parent)
        , _fill(fill)
        , _border(border)
        , _borderWidth(borderWidth)
        , _radius(radius)
    { }
    void setLook(KitInk fill, KitInk border, qreal borderWidth)
    {
        _fill = fill;
        _border = border;
        _borderWidth = borderWidth;
        update();
    }
    void setShadows(QList<BoxShadow> shadows)
    {
        _shadows = std::move(shadows);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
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

private:
    KitInk _fill;
    KitInk _border;
    qreal _borderWidth;
    qreal _radius;
    QList<BoxShadow> _shadows;
};

// A glyph in white on a filled circle: the status boxes' icons.
class StepBadgeGlyph : public QWidget {
public:
    StepBadgeGlyph(KitIcon glyph, KitInk circle, qreal size, QWidget* parent = nullptr)
        : QWidget(parent)
        , _glyph(glyph)
        , _circle(circle)
        , _size(size)
    {
        setFixedSize(ZoomScope::px(this, size), ZoomScope::px(this, size));
    }

protected:
    void paintEvent(QPaintEvent*) override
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

private:
    KitIcon _glyph;
    KitInk _circle;
    qreal _size;
};

// The number of a pending step in a 1.5-pixel circle: filled with the
// indicator colour and the number in white for the current step, else an
// empty circle and the number in the indicator colour.
class StepNumberMark : public QWidget {
public:
    StepNumberMark(int number, KitInk colour, bool filled, QWidget* parent = nullptr)
        : QWidget(parent)
        , _number(number)
        , _colour(colour)
        , _filled(filled)
    {
        setFixedSize(ZoomScope::px(this, 18), ZoomScope::px(this, 18));
    }

protected:
    void paintEvent(QPaintEvent*) override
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

private:
    int _number;
    KitInk _colour;
    bool _filled;
};

// The overall bar: a 6-pixel track and, over it, the progress in a gradient
// from indigo to violet; a change of width eases out over 300 ms.
class StepProgressBar : public QWidget {
public:
    explicit StepProgressBar(double progress, QWidget* parent = nullptr)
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
    void setProgress(double progress)
    {
        const double target = std::clamp(progress, 0.0, 1.0);
        _motion.stop();
        _motion.setStartValue(_shown);
        _motion.setEndValue(target);
        _motion.start();
    }
    double shown() const { return _shown; }

protected:
    void paintEvent(QPaintEvent*) override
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

private:
    double _shown;
    QVariantAnimation _motion;
};

// One chip of the progress header: its mark and title in the colours of
// its case (see step_view::chipLook).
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

// A status box: its icon and message in the colours of its kind, and for
// a failed step its buttons, each an equal share of the row.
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

// The substep list: a box on the secondary surface, one row per substep with
// its glyph, its title and, for a failed one, its error.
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

// A platform of the introduction: the platform's logo and label, and a
// check while chosen; chosen, filled and outlined in indigo with light text,
// logo and check; otherwise on the secondary surface with the light border,
// the label in the primary text colour and the logo in the secondary one.
class StepPlatformChip : public discovery_parts::TapChip {
public:
    StepPlatformChip(const QString& label, const QString& platform, bool chosen, std::function<void()> onTap,
        QWidget* parent)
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

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor indigo = QColor::fromRgba(AppTheme::primary);
        painter.setPen(QPen(_chosen ? indigo : AppTheme::bdrLight(this), hasFocus() ? 2 : 1));
        painter.setBrush(_chosen ? indigo : AppTheme::bgSecondary(this));
        const qreal radius = ZoomScope::px(this, 8);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }

private:
    bool _chosen;
};

// The supporter card's link row: a rounded box on the secondary surface.
class SupportLinkBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::bgSecondary(this));
        const qreal radius = ZoomScope::px(this, 8);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

// The step's icon box: a rounded square tinted by the step's state holding
// the step's glyph (or its provider's picture) in the state's colour.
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
} // namespace

// ----- The summary's load.

OnboardingSummaryModel::OnboardingSummaryModel(
    Fetch fetch, OnboardingTimers& timers, std::chrono::milliseconds followUpAfter, QObject* parent)
    : QObject(parent)
    , _fetch(std::move(fetch))
    , _timers(timers)
    , _followUpAfter(followUpAfter)
{ }

OnboardingSummaryModel::~OnboardingSummaryModel()
{
    if (_timer)
        _timers.cancel(_timer);
}

std::optional<QString> OnboardingSummaryModel::error() const
{
    return _summary.failure();
}

QCoro::Task<> OnboardingSummaryModel::load(bool isRetry)
{
    QPointer<OnboardingSummaryModel> guard(this);
    // The follow-up runs behind the page the first load brought.
    const LoadState::Ticket ticket = _summary.begin(isRetry ? LoadRun::quiet : LoadRun::marked);
    std::optional<OnboardingSummary> summary;
    QString failure;
    try {
        auto call = _fetch();
        summary = co_await std::move(call);
    } catch (...) {
        failure = friendlyErrorMessage(std::current_exception());
    }
    if (!guard || !_summary.isCurrent(ticket))
        co_return;
    if (!summary) {
        // The follow-up only adds the supporter card: its failure keeps the
        // page that the first load brought.
        if (isRetry && _summary.value())
            co_return;
        _summary.fail(QStringLiteral("Failed to load summary: ") + failure);
        Q_EMIT changed();
        co_return;
    }
    _summary.set(*summary);
    Q_EMIT changed();
    if (!isRetry && !summary->supporterCard && !_timer) {
        _timer = _timers.start(_followUpAfter, this, [guard] {
            if (!guard)
                return;
            guard->_timer = 0;
            runDetached(guard->load(true));
        });
    }
}

// ----- The step-based onboarding page.

OnboardingStepsPage::OnboardingStepsPage(OnboardingDiscoveryServices services,
    std::optional<OnboardingRepository> repository, step_onboarding::TimerFactory timers, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingStepsPage"));
    if (!_services.presenter.toast)
        _services.presenter = FeaturePresenter::kitOver(this);
    const OnboardingDiscoveryServices profileServices = _services;
    OnboardingProvider::ProfileFetch profile = [profileServices]() -> QCoro::Task<std::optional<Json>> {
        const OnboardingDiscoveryServices s = profileServices;
        co_return co_await s.readProfile();
    };
    _provider = new OnboardingProvider(sharedRepository(repository), profile, std::move(timers), this);
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->setContentsMargins(0, 0, 0, 0);
    loadingColumn->addWidget(new OnboardingSkeleton(loading));
    auto* loadingLine = new KitLabel(
        QStringLiteral("Loading onboarding…"), KitText::small, ink(&AppTheme::txtTertiary), loading);
    loadingLine->setAlignment(Qt::AlignHCenter);
    loadingColumn->addWidget(loadingLine);
    loadingColumn->addStretch(1);
    _faces = new LoadFaces(content);
    _faces->setLoadingFace(loading);
    _faces->setFailedTitle(QStringLiteral("Something went wrong"));
    _faces->setRetryLabel(QStringLiteral("Retry"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    Zoom::setMargins(this, bar, 24, 12, 24, 0);
    bar->addStretch(1);
    auto* options = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("Onboarding options"), this);
    options->setObjectName(QStringLiteral("onboarding-options"));
    QPointer<OnboardingStepsPage> self(this);
    QPointer<ElegantIconButton> anchor(options);
    connect(options, &ElegantIconButton::activated, this, [self, anchor] {
        if (!self || !anchor)
            return;
        enum class Option { skipForNow, dontShowAgain };
        const QList<ElegantPopupItem<Option>> items {
            { Option::skipForNow, QStringLiteral("Skip for now") },
            { Option::dontShowAgain, QStringLiteral("Don't show again") },
        };
        ElegantPopupOptions placement;
        placement.align = PopupAlign::end;
        showElegantPopup<Option>(
            anchor, items,
            [self](Option option) {
                if (!self)
                    return;
                switch (option) {
                case Option::skipForNow:
                    self->skipForNow();
                    return;
                case Option::dontShowAgain:
                    self->dontShowAgain();
                    return;
                }
            },
            placement);
    });
    bar->addWidget(options);
    outer->addLayout(bar);
    outer->addWidget(new CenteredScrollView(_faces, 720, KitInsets::symmetric(24, 20)), 1);
    connect(_faces, &LoadFaces::retryRequested, this, [self] {
        if (self)
            runDetached(self->_provider->initialize());
    });
    connect(_provider, &OnboardingProvider::changed, this, &OnboardingStepsPage::render);
    render();
    runDetached(_provider->initialize());
}

OnboardingStepsPage::~OnboardingStepsPage()
{
    _provider->dispose();
}

void OnboardingStepsPage::render()
{
    if (_input)
        _typed = _input->field()->text();
    const std::optional<OnboardingStatus>& status = _provider->status();
    if (status && status->overallStatus == OnboardingState::completed && !_leaving) {
        _leaving = true;
        QPointer<OnboardingStepsPage> self(this);
        _services.runAfterFrame(this, [self] {
            if (self)
                self->_services.navigationFor(self).navigate(QStringLiteral("/onboarding/summary"));
        });
    }
    if (_provider->isLoading()) {
        _faces->setLoading();
        return;
    }
    if (step_view::showsErrorState(*_provider)) {
        discovery_parts::showFailure(_faces, _provider->error().value_or(QString()));
        return;
    }
    discovery_parts::clear(_column);
    _input = nullptr;
    _faces->showContent();
    QPointer<OnboardingStepsPage> self(this);
    const QList<OnboardingStep> steps = _provider->steps();
    if (_provider->config() && status) {
        auto* header = new QWidget;
        auto* column = new QVBoxLayout(header);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(header, column, 10);
        auto* top = new QHBoxLayout;
        top->addWidget(new KitLabel(QStringLiteral("Setup Progress"), KitText::subtitle,
                           ink(&AppTheme::txtPrimary), header),
            1);
        auto* percent = new KitLabel(step_view::percentText(_provider->progress()),
            TextSpec { 16, 600, 0.2, 1.4 }, fixedInk(AppTheme::primary), header);
        percent->setObjectName(QStringLiteral("onboarding-percent"));
        top->addWidget(percent);
        column->addLayout(top);
        // The bar keeps the width it showed, then eases to the new one.
        auto* bar = new StepProgressBar(_shownProgress, header);
        bar->setProgress(_provider->progress());
        _shownProgress = _provider->progress();
        column->addWidget(bar);
        // One chip per step in a row that scrolls sideways.
        auto* strip = new QWidget;
        auto* chips = new QHBoxLayout(strip);
        chips->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(strip, chips, 8);
        for (int i = 0; i < steps.size(); ++i) {
            const StepStatus stepStatus = status->getStepStatus(steps.at(i).id);
            const bool current = status->currentStepId == steps.at(i).id;
            chips->addWidget(stepChip(i + 1, steps.at(i).title, current, stepStatus.status, strip));
        }
        chips->addStretch(1);
        auto* chipScroll = new QScrollArea(header);
        chipScroll->setObjectName(QStringLiteral("onboarding-step-chips"));
        chipScroll->setFrameShape(QFrame::NoFrame);
        chipScroll->setWidgetResizable(true);
        chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        chipScroll->viewport()->setAutoFillBackground(false);
        strip->setAutoFillBackground(false);
        chipScroll->setWidget(strip);
        chipScroll->setFixedHeight(ZoomScope::px(header, 36) + 2 * ZoomScope::px(header, 6));
        column->addWidget(chipScroll);
        _column->addWidget(header);
        Zoom::addSpacing(this, _column, 16);
    }
    if (!steps.isEmpty() && status) {
        const std::optional<OnboardingStep> shown = step_view::stepToShow(steps, *status);
        if (shown) {
            _column->addWidget(stepCard(*shown));
        } else {
            auto* done = new ElegantCard;
            done->setObjectName(QStringLiteral("onboarding-all-done"));
            done->setPadding(KitInsets::all(24));
            done->bodyLayout()->addWidget(
                new KitIconView(KitIcon::checkCircle, 32, fixedInk(AppTheme::checkGreen), done), 0,
                Qt::AlignHCenter);
            done->bodyLayout()->addWidget(new KitLabel(QStringLiteral("All steps complete!"), KitText::title,
                                              ink(&AppTheme::txtPrimary), done),
                0, Qt::AlignHCenter);
            done->bodyLayout()->addWidget(new KitLabel(QStringLiteral("Taking you to your dashboard..."),
                                              KitText::small, ink(&AppTheme::txtSecondary), done),
                0, Qt::AlignHCenter);
            _column->addWidget(done);
        }
    }
    _column->addStretch(1);
}

QWidget* OnboardingStepsPage::stepCard(const OnboardingStep& step)
{
    const StepStatus status = _provider->getStepStatus(step.id);
    const bool submitting = _provider->isSubmitting();
    const step_view::StepBody body
        = step_view::bodyFor(step, status, status.status == OnboardingStepState::failed);
    QPointer<OnboardingStepsPage> self(this);
    const QString id = step.id;
    auto* card = new ElegantCard;
    card->setObjectName(QStringLiteral("onboarding-step-") + step.id);
    card->setPadding(KitInsets::all(20));
    auto* inner = card->bodyLayout();
    Zoom::setSpacing(card, inner, 10);
    auto* head = new QHBoxLayout;
    Zoom::setSpacing(card, head, 12);
    head->addWidget(stepIconBox(step, status.status, card), 0, Qt::AlignVCenter);
    head->addWidget(new KitLabel(step.title, KitText::title, ink(&AppTheme::txtPrimary), card), 1);
    if (step_view::headerSkip(step, status)) {
        auto* skipButton = new TextActionButton(QStringLiteral("Skip"), card);
        skipButton->setObjectName(QStringLiteral("step-skip"));
        skipButton->setIcon(KitIcon(char32_t(0xE160)));
        skipButton->setEnabled(!submitting);
        connect(skipButton, &TextActionButton::activated, this, [self, id] {
            if (self)
                self->skip(id);
        });
        head->addWidget(skipButton);
    }
    inner->addLayout(head);
    if (step.description && !step.description->isEmpty())
        inner->addWidget(new KitLabel(*step.description, KitText::small, ink(&AppTheme::txtSecondary), card));
    switch (body.kind) {
    case step_view::BodyKind::input: {
        const bool intro = step.id == u"introduction";
        const QString initial = intro ? _provider->introductionPrefill().value_or(QString()) : QString();
        const QString key = QStringLiteral("input-") + step.id + QLatin1Char('-') + initial;
        if (key != _inputKey) {
            // A new prefill replaces what the field held.
            _inputKey = key;
            _typed = initial;
        }
        OnboardingInputField::Options options;
        options.label = step_view::inputLabel(step.id);
        options.hint = step_view::inputHint(step.id);
        options.note = step_view::inputNote(step.id);
        options.maxLines = 5;
        options.initialText = _typed;
        options.canSubmit = !intro
            || step_view::introductionCanSubmit(
                _provider->onboardingPlatforms(), _provider->linkedinUsername());
        if (intro) {
            auto* extra = new QWidget;
            auto* column = new QVBoxLayout(extra);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(new KitLabel(QStringLiteral("Which platforms should we analyze?"),
                KitText::small, ink(&AppTheme::txtPrimary), extra));
            auto* row = new QHBoxLayout;
            for (const auto& [key, label] :
                { std::pair { "twitter", "Twitter / X" }, std::pair { "linkedin", "LinkedIn" } }) {
                const QString platform = QString::fromLatin1(key);
                const bool chosen = _provider->onboardingPlatforms().contains(platform);
                auto* chip = new StepPlatformChip(
                    QString::fromUtf8(label), platform, chosen,
                    [self, platform] {
                        if (self)
                            self->_provider->togglePlatform(platform);
                    },
                    extra);
                chip->setObjectName(QStringLiteral("platform-") + platform);
                row->addWidget(chip);
            }
            row->addStretch(1);
            column->addLayout(row);
            if (_provider->onboardingPlatforms().contains(QStringLiteral("linkedin"))) {
                auto* name = new ElegantTextField(extra);
                name->setObjectName(QStringLiteral("linkedin-username"));
                name->setHint(QStringLiteral("LinkedIn username (e.g. johndoe)"));
                name->setPrefixWidget(
                    new ProviderGlyph(QStringLiteral("linkedin"), fixedInk(BrandColours::linkedIn), 20));
                name->setText(_provider->linkedinUsername().value_or(QString()));
                connect(name, &ElegantTextField::textChanged, this, [self](const QString& text) {
                    if (!self)
                        return;
                    self->_provider->setLinkedinUsername(text);
                    if (self->_input)
                        self->_input->setCanSubmit(step_view::introductionCanSubmit(
                            self->_provider->onboardingPlatforms(), self->_provider->linkedinUsername()));
                });
                column->addWidget(name);
                column->addWidget(new KitLabel(
                    QStringLiteral("Enter your LinkedIn username so we can analyze your profile"),
                    KitText::captionLight, ink(&AppTheme::txtTertiary), extra));
            }
            options.extra = extra;
        }
        auto* field = new OnboardingInputField(
            options,
            [self, id](const QString& text) {
                if (self
                    && step_view::stepToShow(
                        self->_provider->steps(), self->_provider->status().value_or(OnboardingStatus {})))
                    self->submitInput(id, text);
            },
            card);
        field->setObjectName(key);
        field->setLoading(submitting);
        _input = field;
        inner->addWidget(field);
        break;
    }
    case step_view::BodyKind::startsByItself: {
        auto* notice = new StepTintBox(fixedInk(stepTint(AppTheme::noticeBlue, 0x0A)),
            fixedInk(stepTint(AppTheme::noticeBlue, 0x1F)), 0.5, 10, card);
        notice->setObjectName(QStringLiteral("step-starts-by-itself"));
        auto* noticeRow = new QHBoxLayout(notice);
        Zoom::setMargins(notice, noticeRow, 14, 12, 14, 12);
        Zoom::setSpacing(notice, noticeRow, 10);
        noticeRow->addWidget(new KitIconView(KitIcon::info, 18, fixedInk(AppTheme::infoBlue), notice));
        noticeRow->addWidget(new KitLabel(QStringLiteral("This step will start automatically"),
                                 KitText::small, fixedInk(AppTheme::infoBlue), notice),
            1);
        inner->addWidget(notice);
        break;
    }
    case step_view::BodyKind::processing:
    case step_view::BodyKind::completed:
    case step_view::BodyKind::failed:
    case step_view::BodyKind::skipped:
        inner->addWidget(statusBox(
            body,
            [self, id] {
                if (self)
                    self->retry(id);
            },
            [self, id] {
                if (self)
                    self->skip(id);
            },
            submitting, card));
        if (body.showsSubsteps && !status.substeps.isEmpty())
            inner->addWidget(substepList(status.substeps, card));
        break;
    }
    return card;
}

QCoro::Task<> OnboardingStepsPage::runAction(QCoro::Task<bool> action, QString fallback)
{
    QPointer<OnboardingStepsPage> guard(this);
    const bool ok = co_await std::move(action);
    if (!guard || ok)
        co_return;
    _services.presenter.error(_provider->error().value_or(fallback));
}

void OnboardingStepsPage::submitInput(const QString& stepId, const QString& text)
{
    const Json data = step_view::submitData(
        stepId, text, _provider->onboardingPlatforms(), _provider->linkedinUsername());
    runDetached(runAction(_provider->submitStep(stepId, data), QStringLiteral("Failed to submit")));
}

void OnboardingStepsPage::retry(const QString& stepId)
{
    runDetached(runAction(_provider->retryStep(stepId), QStringLiteral("Failed to retry step")));
}

void OnboardingStepsPage::skip(const QString& stepId)
{
    runDetached(runAction(_provider->skipStep(stepId), QStringLiteral("Failed to skip step")));
}

void OnboardingStepsPage::skipForNow()
{
    const NavigationContext navigation = _services.navigationFor(this);
    navigation.navigate(RoleBasedNavigation::homeForBreakpoint(navigation));
}

void OnboardingStepsPage::dontShowAgain()
{
    QPointer<OnboardingStepsPage> self(this);
    runDetached([](QPointer<OnboardingStepsPage> page) -> QCoro::Task<> {
        const bool ok = co_await page->_provider->completeOnboarding();
        if (!page)
            co_return;
        if (!ok) {
            page->_services.presenter.error(
                page->_provider->error().value_or(QStringLiteral("Failed to complete onboarding")));
            co_return;
        }
        page->skipForNow();
    }(self));
}

// ----- The summary page.

OnboardingSummaryPage::OnboardingSummaryPage(OnboardingDiscoveryServices services,
    std::optional<OnboardingRepository> repository, OnboardingTimers& timers, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingSummaryPage"));
    if (!_services.presenter.toast)
        _services.presenter = FeaturePresenter::kitOver(this);
    const OnboardingRepository repo = sharedRepository(repository);
    _model
        = new OnboardingSummaryModel([repo]() -> QCoro::Task<OnboardingSummary> { return repo.getSummary(); },
            timers, std::chrono::seconds(4), this);
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->setContentsMargins(0, 0, 0, 0);
    loadingColumn->addWidget(new OnboardingStepListSkeleton(5, loading));
    loadingColumn->addStretch(1);
    _faces = new LoadFaces(content);
    _faces->setLoadingFace(loading);
    _faces->setFailedTitle(QStringLiteral("Could not load summary"));
    _faces->setRetryLabel(QStringLiteral("Retry"));
    QPointer<OnboardingSummaryPage> self(this);
    connect(_faces, &LoadFaces::retryRequested, this, [self] {
        if (self)
            runDetached(self->_model->load());
    });
    // A failed summary need not hold the leader back: the way home stands
    // under the failure.
    _anyway = new PrimaryButton(QStringLiteral("Continue Anyway"));
    _anyway->setObjectName(QStringLiteral("summary-continue-anyway"));
    _anyway->hide();
    connect(_anyway, &PrimaryButton::activated, this, &OnboardingSummaryPage::goHome);
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->addWidget(_faces);
    pageColumn->addWidget(_anyway, 0, Qt::AlignHCenter);
    pageColumn->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new CenteredScrollView(page, 720, KitInsets::symmetric(24, 20)));
    connect(_model, &OnboardingSummaryModel::changed, this, &OnboardingSummaryPage::render);
    render();
    runDetached(_model->load());
}

void OnboardingSummaryPage::goHome()
{
    QPointer<OnboardingSummaryPage> self(this);
    runDetached([](QPointer<OnboardingSummaryPage> page) -> QCoro::Task<> {
        const NavigationContext navigation = page->_services.navigationFor(page);
        const QString route = co_await RoleBasedNavigation::getHomeRoute(navigation, AuthService::instance());
        if (page)
            page->_services.navigationFor(page).navigate(route);
    }(self));
}

void OnboardingSummaryPage::render()
{
    _anyway->setVisible(!_model->loading() && _model->error());
    if (_model->loading()) {
        _faces->setLoading();
        return;
    }
    if (_model->error()) {
        discovery_parts::showFailure(_faces, *_model->error());
        return;
    }
    discovery_parts::clear(_column);
    _faces->showContent();
    QPointer<OnboardingSummaryPage> self(this);
    const OnboardingSummary& summary = *_model->summary();
    auto* success = new ElegantCard;
    success->setPadding(KitInsets::all(24));
    auto* inner = success->bodyLayout();
    Zoom::setSpacing(success, inner, 8);
    inner->addWidget(new KitIconView(KitIcon::checkCircle, 36, fixedInk(AppTheme::checkGreen), success), 0,
        Qt::AlignHCenter);
    auto* title = new KitLabel(
        QStringLiteral("You're all set!"), KitText::heading, fixedInk(AppTheme::checkGreen), success);
    title->setAlignment(Qt::AlignHCenter);
    inner->addWidget(title);
    auto* line = new KitLabel(QStringLiteral("Your account has been configured and is ready to use."),
        KitText::small, ink(&AppTheme::txtSecondary), success);
    line->setAlignment(Qt::AlignHCenter);
    inner->addWidget(line);
    auto* badges = new QHBoxLayout;
    badges->addStretch(1);
    for (const step_view::Badge& badge : step_view::summaryBadges(summary))
        badges->addWidget(new ElegantToneChip(badge.label, toneOf(badge.tone), false, success));
    badges->addStretch(1);
    inner->addLayout(badges);
    _column->addWidget(success);
    if (!summary.steps.isEmpty()) {
        Zoom::addSpacing(this, _column, 16);
        _column->addWidget(
            new KitLabel(QStringLiteral("SETUP SUMMARY"), KitText::overline, ink(&AppTheme::txtTertiary)));
        for (const OnboardingStepSummary& step : summary.steps) {
            auto* item = new ElegantCard;
            item->setPadding(KitInsets::symmetric(16, 12));
            auto* row = new QHBoxLayout;
            auto* texts = new QVBoxLayout;
            texts->addWidget(new KitLabel(step.title, KitText::subtitle, ink(&AppTheme::txtPrimary), item));
            if (step.message && !step.message->isEmpty())
                texts->addWidget(
                    new KitLabel(*step.message, KitText::small, ink(&AppTheme::txtTertiary), item));
            row->addLayout(texts, 1);
            row->addWidget(
                new ElegantToneChip(step_view::statusLabel(step.status), toneOf(step.status), false, item));
            item->bodyLayout()->addLayout(row);
            _column->addWidget(item);
        }
    }
    if (summary.supporterCard) {
        Zoom::addSpacing(this, _column, 16);
        _column->addWidget(
            new KitLabel(QStringLiteral("YOUR VESK CARD"), KitText::overline, ink(&AppTheme::txtTertiary)));
        auto* card = new ElegantCard;
        card->setObjectName(QStringLiteral("summary-supporter-card"));
        card->setPadding(KitInsets::all(20));
        card->bodyLayout()->addWidget(
            new KitLabel(QStringLiteral("Share this QR code to grow your supporter base"), KitText::body,
                ink(&AppTheme::txtPrimary), card));
        if (summary.supporterCard->qrCodeDataUrl) {
            const QImage image = step_view::qrImage(*summary.supporterCard->qrCodeDataUrl);
            auto* qr = new QLabel(card);
            qr->setObjectName(QStringLiteral("summary-qr"));
            const int side = ZoomScope::px(card, 200);
            qr->setFixedSize(side, side);
            qr->setAlignment(Qt::AlignCenter);
            if (!image.isNull())
                qr->setPixmap(QPixmap::fromImage(image).scaled(
                    side, side, Qt::KeepAspectRatio, Qt::FastTransformation));
            card->bodyLayout()->addWidget(qr, 0, Qt::AlignHCenter);
            if (image.isNull())
                card->bodyLayout()->addWidget(
                    new KitIconView(KitIcon::qrCode, 48, ink(&AppTheme::txtTertiary), card), 0,
                    Qt::AlignHCenter);
        }
        // The link row: the link filling a box on the secondary surface,
        // its copy glyph at the end.
        auto* linkBox = new SupportLinkBox(card);
        auto* linkRow = new QHBoxLayout(linkBox);
        Zoom::setMargins(linkBox, linkRow, 12, 2, 2, 2);
        linkRow->addWidget(new KitLabel(summary.supporterCard->supportLink, KitText::small,
                               ink(&AppTheme::txtPrimary), linkBox),
            1, Qt::AlignVCenter);
        ElegantIconButtonStyle copyStyle;
        copyStyle.size = 36;
        copyStyle.glyph = 18;
        auto* copy = new ElegantIconButton(KitIcon::copy, QStringLiteral("Copy link"), linkBox, copyStyle);
        copy->setActiveColour(QColor::fromRgba(AppTheme::primary));
        copy->setActive(true);
        const QString link = summary.supporterCard->supportLink;
        connect(copy, &ElegantIconButton::activated, this, [self, link] {
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                clipboard->setText(link);
            if (self)
                self->_services.presenter.success(QStringLiteral("Link copied"));
        });
        linkRow->addWidget(copy);
        card->bodyLayout()->addWidget(linkBox);
        _column->addWidget(card);
    }
    Zoom::addSpacing(this, _column, 24);
    auto* next = new PrimaryButton(QStringLiteral("Continue to Dashboard"));
    next->setObjectName(QStringLiteral("summary-continue"));
    next->setTrailingIcon(KitIcon::arrowRight);
    connect(next, &PrimaryButton::activated, this, &OnboardingSummaryPage::goHome);
    _column->addWidget(next, 0, Qt::AlignHCenter);
    _column->addStretch(1);
}
