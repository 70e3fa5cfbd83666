#include "shell/update_notices.h"

#include "base/after_frame.h"
#include "base/async.h"
#include "buses/widget_failure_bus.h"
#include "config/brand_config.h"
#include "shell/right_tooltip.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"
#include "update/update_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using AppTheme::accent;
constexpr QRgb accentFar = AppTheme::accentGradientEnd;
constexpr QRgb errorRed = AppTheme::errorRed;

class ServiceSource : public UpdateSource {
public:
    ServiceSource()
    {
        UpdateService& s = UpdateService::instance();
        connect(&s, &UpdateService::availableUpdateChanged, this, &UpdateSource::availableUpdateChanged);
        connect(&s, &UpdateService::updateRequiredChanged, this, &UpdateSource::updateRequiredChanged);
        connect(&s, &UpdateService::progressChanged, this, &UpdateSource::progressChanged);
    }
    std::optional<UpdateInfo> availableUpdate() const override
    {
        return UpdateService::instance().availableUpdate();
    }
    bool updateRequired() const override { return UpdateService::instance().updateRequired(); }
    UpdateProgress progress() const override { return UpdateService::instance().progress(); }
    void setProgress(const UpdateProgress& progress) override
    {
        UpdateService::instance().setProgress(progress);
    }
    QCoro::Task<UpdateCheckOutcome> checkUserInitiated() override
    {
        return UpdateService::instance().checkForUpdateUserInitiated();
    }
    void triggerDesktopUpdate() override { runDetached(UpdateService::instance().triggerDesktopUpdate()); }
    void startDownloadAndPrepare() override
    {
        runDetached(UpdateService::instance().startDownloadAndPrepare());
    }
    void restartToUpdate() override { runDetached(UpdateService::instance().restartToUpdate()); }
};

// The brand's monogram in `box`, or the update glyph where the brand has none.
void paintUpdateMark(QPainter& p, const QRectF& box, const QColor& colour)
{
    if (!KitIcons::paintSvg(p, box, BrandConfig::asset(QStringLiteral("monogram.svg")), colour))
        KitIcons::paint(p, box, KitIcon::arrowUpCircle, colour);
}

// The brand monogram in a 32-pixel accent circle.
class BrandMark : public QWidget {
public:
    explicit BrandMark(QWidget* parent)
        : QWidget(parent)
    {
        Zoom::setFixedSize(this, 32, 32);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withAlpha(QColor::fromRgba(accent), 0.12));
        p.drawEllipse(rect());
        paintUpdateMark(p, QRectF(8, 8, 16, 16), QColor::fromRgba(accent));
    }
};

// The toast's edge: on the dark page its shadow does not show, so a border
// of the theme's medium line; none on the light page.
QColor toastEdge(const QWidget* context)
{
    return AppTheme::isDark(context) ? AppTheme::bdrMedium(context) : QColor(Qt::transparent);
}

// The new-version toast's face: the brand mark, the title and a close icon;
// the release notes; "Install" (starts the download, then dismisses) and "Later".
QWidget* updateToastCard(const QString& title, const QString& message, const std::function<void()>& dismiss)
{
    static constexpr TextActionButtonStyle laterStyle { KitInsets::symmetric(16, 8), 4,
        fixedInk(accent, 0.08), fixedInk(accent, 0.12), TextSpec { 14, 600, 0.2, 1.4 },
        ink(&AppTheme::txtSecondary) };
    static constexpr CardStyle cardStyle = [] {
        CardStyle style { KitInsets::all(16), 8, ElegantElevation::lifted };
        style.border = ink(&toastEdge);
        return style;
    }();
    auto* card = new ElegantCard(cardStyle);
    card->setObjectName(QStringLiteral("updateToastCard"));
    QVBoxLayout* column = card->bodyLayout();
    Zoom::setSpacing(card, column, 8);
    auto* head = new QHBoxLayout;
    Zoom::setSpacing(card, head, 12);
    auto* mark = new BrandMark(card);
    head->addWidget(mark);
    auto* heading = new KitLabel(title, TextSpec { 16, 600, 0.2, 1.4 }, ink(&AppTheme::txtPrimary), card);
    heading->setMaxLines(2);
    head->addWidget(heading, 1);
    auto* close = new ElegantIconButton(
        KitIcon::close, QStringLiteral("Close"), card, ElegantIconButtonStyle { 24, 14 });
    QObject::connect(close, &ElegantIconButton::activated, card, [dismiss] { dismiss(); });
    head->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(head);
    if (!message.trimmed().isEmpty()) {
        auto* notes
            = new KitLabel(message, TextSpec { 14, 400, 0.2, 1.4 }, ink(&AppTheme::txtSecondary), card);
        notes->setObjectName(QStringLiteral("updateToastMessage"));
        auto* indented = new QHBoxLayout;
        Zoom::setMargins(card, indented, 44, 0, 0, 0);
        indented->addWidget(notes);
        column->addLayout(indented);
    }
    auto* actions = new QHBoxLayout;
    Zoom::setMargins(card, actions, 44, 4, 0, 0);
    Zoom::setSpacing(card, actions, 8);
    auto* install = new PrimaryButton(QStringLiteral("Install"), card);
    QObject::connect(install, &PrimaryButton::activated, card, [dismiss] {
        UpdateSource::current().startDownloadAndPrepare();
        dismiss();
    });
    auto* later = new TextActionButton(QStringLiteral("Later"), card, laterStyle);
    QObject::connect(later, &TextActionButton::activated, card, [dismiss] { dismiss(); });
    actions->addWidget(install);
    actions->addWidget(later);
    actions->addStretch(1);
    column->addLayout(actions);
    return card;
}

QPointer<UpdateSource>& overrideSource()
{
    static QPointer<UpdateSource> source;
    return source;
}

// Each notice follows the source that was current when it was made.
template<typename Fn> void follow(QObject* receiver, void (UpdateSource::*signal)(), Fn fn)
{
    QObject::connect(&UpdateSource::current(), signal, receiver, fn);
}

} // namespace

UpdateSource& UpdateSource::application()
{
    static ServiceSource* source = new ServiceSource;
    return *source;
}

void UpdateSource::setOverride(UpdateSource* source)
{
    overrideSource() = source;
}

UpdateSource& UpdateSource::current()
{
    return overrideSource() ? *overrideSource() : application();
}

// --- UpdatePill

UpdatePill::UpdatePill(QWidget* parent)
    : KitWidget(parent)
{
    Zoom::setFixedSize(this, 40, 40);
    setClickable(true);
    _tooltip = new RightTooltip(this, {});
    follow(this, &UpdateSource::availableUpdateChanged, [this] { sync(); });
    sync();
}

void UpdatePill::sync()
{
    const auto update = UpdateSource::current().availableUpdate();
    setVisible(update.has_value());
    _tooltip->setMessage(tooltipText());
    setAccessibleName(tooltipText());
    this->update();
}

QString UpdatePill::tooltipText() const
{
    const auto update = UpdateSource::current().availableUpdate();
    return update ? QStringLiteral("Update available: v") + update->version : QString();
}

bool UpdatePill::dotIsRequired() const
{
    const auto update = UpdateSource::current().availableUpdate();
    return update && update->required;
}

void UpdatePill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(QColor::fromRgba(accent), isHovered() ? 0.20 : 0.14));
    p.drawRoundedRect(rect(), 6, 6);
    if (!KitIcons::paintSvg(
            p, QRectF(10, 10, 20, 20), QStringLiteral("assets/icons/version.svg"), QColor::fromRgba(accent)))
        KitIcons::paint(p, QRectF(10, 10, 20, 20), KitIcon::arrowUpCircle, QColor::fromRgba(accent));
    p.setPen(QPen(AppTheme::bg(this), 1.5));
    p.setBrush(QColor::fromRgba(dotIsRequired() ? errorRed : accent));
    p.drawEllipse(QRectF(width() - 13, 5, 8, 8));
}

void UpdatePill::clicked()
{
    UpdateSource::current().triggerDesktopUpdate();
}

// --- UpdateToastObserver

UpdateToastObserver::UpdateToastObserver(QWidget* context)
    : QObject(context)
    , _context(context)
{
    follow(this, &UpdateSource::availableUpdateChanged, [this] { onAvailableChanged(); });
    afterFrame(this, [this] { onAvailableChanged(); });
    if (context)
        context->installEventFilter(this);
}

bool UpdateToastObserver::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _context && event->type() == QEvent::Show)
        afterFrame(this, [this] { onAvailableChanged(); });
    return QObject::eventFilter(watched, event);
}

QString UpdateToastObserver::messageFor(const std::optional<QString>& notes)
{
    if (!notes)
        return {};
    const QString trimmed = notes->trimmed();
    if (trimmed.size() > 120)
        return trimmed.left(117) + QStringLiteral("...");
    return trimmed;
}

void UpdateToastObserver::onAvailableChanged()
{
    UpdateSource& source = UpdateSource::current();
    const auto update = source.availableUpdate();
    if (!_context || !_context->isVisible() || !update || !update->descriptor)
        return;
    if (source.toastedVersion() == update->version)
        return;
    const UpdatePhase phase = source.progress().phase;
    if (phase == UpdatePhase::downloading || phase == UpdatePhase::readyToInstall
        || phase == UpdatePhase::installing)
        return;
    source.setToastedVersion(update->version);
    ++_count;
    ToastOptions options;
    options.message = messageFor(update->notes);
    options.variant = ToastVariant::info;
    options.duration = std::chrono::seconds(12);
    const QString title
        = BrandConfig::appName() + QLatin1Char(' ') + update->version + QStringLiteral(" is ready");
    const QString message = options.message;
    options.builder = [title, message](
                          std::function<void()> dismiss) { return updateToastCard(title, message, dismiss); };
    showToast(_context, title, options);
}

// --- UpdateProgressCard

UpdateProgressCard::UpdateProgressCard(QWidget* parent)
    : QWidget(parent)
{
    Zoom::setFixedWidth(this, 300);
    Zoom::setFixedHeight(this, 132);
    follow(this, &UpdateSource::progressChanged, [this] { sync(); });
    follow(this, &UpdateSource::availableUpdateChanged, [this] { sync(); });
    sync();
}

void UpdateProgressCard::sync()
{
    const UpdatePhase phase = UpdateSource::current().progress().phase;
    setVisible(phase == UpdatePhase::downloading || phase == UpdatePhase::readyToInstall
        || phase == UpdatePhase::error);
    update();
}

QString UpdateProgressCard::percentFor(const std::optional<double>& fraction)
{
    const double value = std::clamp(fraction.value_or(0.0), 0.0, 1.0);
    return QString::number(static_cast<int>(std::lround(value * 100))) + QLatin1Char('%');
}

QString UpdateProgressCard::titleText() const
{
    const UpdateProgress progress = UpdateSource::current().progress();
    const auto update = UpdateSource::current().availableUpdate();
    switch (progress.phase) {
    case UpdatePhase::readyToInstall:
        return QStringLiteral("Update ready");
    case UpdatePhase::downloading:
        return update && !update->version.isEmpty()
            ? QStringLiteral("Downloading ") + BrandConfig::appName() + QLatin1Char(' ') + update->version
            : QStringLiteral("Downloading update");
    case UpdatePhase::error:
        return QStringLiteral("Update failed");
    default:
        return {};
    }
}

QString UpdateProgressCard::percentText() const
{
    return percentFor(UpdateSource::current().progress().fraction);
}

bool UpdateProgressCard::showsClose() const
{
    const UpdatePhase phase = UpdateSource::current().progress().phase;
    return phase == UpdatePhase::readyToInstall || phase == UpdatePhase::error;
}

void UpdateProgressCard::dismiss()
{
    UpdateSource::current().setProgress(UpdateProgress::idle());
}

QRect UpdateProgressCard::closeRect() const
{
    return QRect(width() - 32, 12, 20, 20);
}
QRect UpdateProgressCard::buttonRect() const
{
    return QRect(16, height() - 60, width() - 32, 44);
}

void UpdateProgressCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BoxDecoration card;
    card.fill = AppTheme::bgCard(this);
    card.setRadius(8);
    card.shadows = AppTheme::shadowThemedMd(this);
    card.border = AppTheme::bdrLight(this);
    card.borderWidth = 1;
    paintDecoration(p, QRectF(rect()).adjusted(1, 1, -1, -1), card);
    const UpdateProgress progress = UpdateSource::current().progress();
    paintUpdateMark(p, QRectF(16, 14, 20, 20), QColor::fromRgba(accent));
    QFont title = AppTheme::text(this, TextRole::bodyMedium).font;
    title.setPixelSize(14);
    title.setWeight(QFont::DemiBold);
    p.setFont(title);
    p.setPen(AppTheme::txtPrimary(this));
    p.drawText(QRect(44, 12, width() - 88, 24), Qt::AlignVCenter | Qt::AlignLeft, titleText());
    if (showsClose()) {
        p.setPen(QPen(AppTheme::txtSecondary(this), 1.4));
        const QRectF c = QRectF(closeRect()).adjusted(5, 5, -5, -5);
        p.drawLine(c.topLeft(), c.bottomRight());
        p.drawLine(c.topRight(), c.bottomLeft());
    }
    QFont body = title;
    body.setWeight(QFont::Normal);
    body.setPixelSize(13);
    p.setFont(body);
    p.setPen(AppTheme::txtSecondary(this));
    QString buttonLabel;
    if (progress.phase == UpdatePhase::downloading) {
        const QRectF track(16, 52, width() - 32, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.15));
        p.drawRoundedRect(track, 2, 2);
        QLinearGradient gradient(track.topLeft(), track.bottomRight());
        gradient.setColorAt(0, QColor::fromRgba(accent));
        gradient.setColorAt(1, QColor::fromRgba(accentFar));
        p.setBrush(gradient);
        p.drawRoundedRect(
            QRectF(track.topLeft(),
                QSizeF(track.width() * std::clamp(progress.fraction.value_or(0.0), 0.0, 1.0), 4)),
            2, 2);
        p.setPen(AppTheme::txtSecondary(this));
        p.drawText(QRect(16, 62, width() - 32, 20), Qt::AlignLeft, percentText());
    } else if (progress.phase == UpdatePhase::readyToInstall) {
        p.drawText(
            QRect(16, 42, width() - 32, 20), Qt::AlignLeft, QStringLiteral("Restart to finish updating."));
        buttonLabel = QStringLiteral("Restart to update");
    } else if (progress.phase == UpdatePhase::error) {
        p.drawText(QRect(16, 42, width() - 32, 20), Qt::AlignLeft | Qt::TextSingleLine,
            progress.error.value_or(QStringLiteral("Something went wrong.")));
        buttonLabel = QStringLiteral("Try again");
    }
    if (!buttonLabel.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::fillUnderInk(QColor::fromRgba(accent)));
        p.drawRoundedRect(buttonRect(), 8, 8);
        p.setPen(QColor(AppTheme::inkOnFill));
        p.drawText(buttonRect(), Qt::AlignCenter, buttonLabel);
    }
}

void UpdateProgressCard::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const UpdatePhase phase = UpdateSource::current().progress().phase;
    if (showsClose() && closeRect().contains(at)) {
        dismiss();
        return;
    }
    if (!buttonRect().contains(at))
        return;
    if (phase == UpdatePhase::readyToInstall)
        UpdateSource::current().restartToUpdate();
    else if (phase == UpdatePhase::error)
        UpdateSource::current().startDownloadAndPrepare();
}

// --- ForceUpdateGate

ForceUpdateGate::ForceUpdateGate(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , _child(child)
{
    if (child)
        child->setParent(this);
    follow(this, &UpdateSource::updateRequiredChanged, [this] { sync(); });
    follow(this, &UpdateSource::availableUpdateChanged, [this] { sync(); });
    sync();
}

bool ForceUpdateGate::isBlocking() const
{
    return UpdateSource::current().updateRequired();
}

void ForceUpdateGate::sync()
{
    const bool blocking = isBlocking();
    if (_child)
        _child->setVisible(!blocking);
    if (!blocking) {
        delete _blocker;
        _blocker = nullptr;
        return;
    }
    delete _blocker;
    _blocker = new QWidget(this);
    _blocker->setAutoFillBackground(true);
    QPalette palette = _blocker->palette();
    palette.setColor(QPalette::Window, AppTheme::bg(this));
    _blocker->setPalette(palette);
    auto* column = new QVBoxLayout(_blocker);
    column->setAlignment(Qt::AlignCenter);
    const auto update = UpdateSource::current().availableUpdate();
    auto* title = new QLabel(QStringLiteral("A required update is available"), _blocker);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    const QString lead = update && !update->version.isEmpty()
        ? QStringLiteral("Version ") + update->version + QStringLiteral(" includes critical improvements.")
        : QStringLiteral("This version is no longer supported.");
    const QString text
        = lead + QStringLiteral(" Please update to keep using ") + BrandConfig::appName() + QLatin1Char('.');
    auto* body = new QLabel(text, _blocker);
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addWidget(body);
    if (update && update->notes && !update->notes->isEmpty()) {
        auto* notes = new QLabel(*update->notes, _blocker);
        notes->setTextFormat(Qt::PlainText);
        notes->setWordWrap(true);
        notes->setAlignment(Qt::AlignCenter);
        column->addWidget(notes);
    }
    auto* button = new QPushButton(QStringLiteral("Check for Update"), _blocker);
    button->setObjectName(QStringLiteral("checkForUpdate"));
    connect(button, &QPushButton::clicked, this, [] { UpdateSource::current().triggerDesktopUpdate(); });
    column->addWidget(button, 0, Qt::AlignHCenter);
    _blocker->setGeometry(rect());
    _blocker->show();
}

void ForceUpdateGate::resizeEvent(QResizeEvent*)
{
    if (_child)
        _child->setGeometry(rect());
    if (_blocker)
        _blocker->setGeometry(rect());
}

// --- WidgetFailureToastObserver

WidgetFailureToastObserver::WidgetFailureToastObserver(QWidget* context)
    : QObject(context)
    , _context(context)
{
    connect(&WidgetFailureBus::instance(), &WidgetFailureBus::published, this,
        [this](const WidgetFailure& failure) {
            afterFrame(this, [this, failure] {
                if (!_context)
                    return;
                ToastOptions options;
                options.message = failure.message;
                options.variant = ToastVariant::warning;
                options.duration = toastDuration;
                showToast(_context, titleFor(failure), options);
            });
        });
}

QString WidgetFailureToastObserver::titleFor(const WidgetFailure& failure)
{
    return failure.displayName() + QStringLiteral(" could not load");
}

QCoro::Task<> runUserInitiatedUpdateCheck(QPointer<QWidget> context)
{
    UpdateSource& source = UpdateSource::current();
    const UpdateCheckOutcome outcome = co_await source.checkUserInitiated();
    if (!context)
        co_return;
    switch (outcome) {
    case UpdateCheckOutcome::available:
        source.triggerDesktopUpdate();
        break;
    case UpdateCheckOutcome::upToDate:
        showSuccess(context, QStringLiteral("You're on the latest version."));
        break;
    case UpdateCheckOutcome::error:
        showError(
            context, QStringLiteral("Couldn't check for updates."), QStringLiteral("Please try again."));
        break;
    }
}
