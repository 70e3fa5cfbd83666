#include "features/desktop_context/desktop_context_consent_flow.h"

#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/overlays/dialog_entry.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_styles.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kLastIndex = 2;
constexpr int kWindowHeight = 320;
constexpr int kPageMs = 220;
constexpr int kCardMaxWidth = 480;
constexpr int kCardPadding = 24;
constexpr qreal kMarkHeight = 6;
constexpr qreal kMarkWide = 18;
constexpr qreal kMarkGap = 3; // on each side of a mark
constexpr TextSpec kScreenText { 16, 400, 0.2, 1.4 };

QWidget* screenPage(const DesktopContextConsentScreen& screen, QWidget* parent)
{
    auto* scroll = KitLayouts::plainScrollArea(new QScrollArea(parent));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Zoom::setMargins(content, column, 0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new KitLabel(screen.title, KitText::title, ink(&AppTheme::txtPrimary), content);
    title->setObjectName(QStringLiteral("consentTitle"));
    column->addWidget(title);
    Zoom::addSpacing(content, column, 12);
    if (!screen.body.isEmpty())
        column->addWidget(new KitLabel(screen.body, kScreenText, ink(&AppTheme::txtSecondary), content));
    for (int i = 0; i < screen.bullets.size(); ++i) {
        if (i > 0)
            Zoom::addSpacing(content, column, 8);
        column->addWidget(new ElegantBulletRow(screen.bullets.at(i), content));
    }
    if (!screen.footnote.isEmpty()) {
        Zoom::addSpacing(content, column, 8);
        column->addWidget(new KitLabel(screen.footnote, kScreenText, ink(&AppTheme::txtSecondary), content));
    }
    column->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget() turns it on
    return scroll;
}

} // namespace

DesktopContextConsentMarks::DesktopContextConsentMarks(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DesktopContextConsentMarks::setCurrent(int index)
{
    _current = index;
    update();
}

QList<QRectF> DesktopContextConsentMarks::markRects(int current, qreal width)
{
    qreal total = 0;
    for (int i = 0; i <= kLastIndex; ++i)
        total += (i == current ? kMarkWide : kMarkHeight) + 2 * kMarkGap;
    qreal x = (width - total) / 2.0;
    QList<QRectF> rects;
    for (int i = 0; i <= kLastIndex; ++i) {
        const qreal w = i == current ? kMarkWide : kMarkHeight;
        rects << QRectF(x + kMarkGap, 0, w, kMarkHeight);
        x += w + 2 * kMarkGap;
    }
    return rects;
}

QColor DesktopContextConsentMarks::markColour(int index) const
{
    if (index == _current)
        return AppTheme::accentAdapted(this, QColor::fromRgba(AppTheme::accent));
    QColor c = AppTheme::txtTertiary(this);
    c.setAlphaF(0.3f);
    return c;
}

QSize DesktopContextConsentMarks::sizeHint() const
{
    return { ZoomScope::px(this, 3 * (kMarkHeight + 2 * kMarkGap) + kMarkWide - kMarkHeight),
        ZoomScope::px(this, kMarkHeight) };
}

void DesktopContextConsentMarks::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal scale = ZoomScope::px(this, 100) / 100.0;
    painter.scale(scale, scale);
    const QList<QRectF> rects = markRects(_current, width() / scale);
    for (int i = 0; i < rects.size(); ++i) {
        painter.setBrush(markColour(i));
        painter.drawRoundedRect(rects.at(i), 3, 3);
    }
}

DesktopContextConsentCard::DesktopContextConsentCard(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    // The kit's dialog card pads by 20; the consent card wants 24.
    Zoom::setMargins(this, column, kCardPadding - OverlayStyles::dialog.padding,
        kCardPadding - OverlayStyles::dialog.padding, kCardPadding - OverlayStyles::dialog.padding,
        kCardPadding - OverlayStyles::dialog.padding);
    column->setSpacing(0);

    _window = new QWidget(this);
    _window->setObjectName(QStringLiteral("consentPages"));
    _window->setFixedHeight(ZoomScope::px(this, kWindowHeight));
    _window->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (const DesktopContextConsentScreen& screen : DesktopContextConsentFlow::screens())
        _pages << screenPage(screen, _window);
    column->addWidget(_window);

    Zoom::addSpacing(this, column, 16);
    _marks = new DesktopContextConsentMarks(this);
    column->addWidget(_marks);

    Zoom::addSpacing(this, column, 20);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    TextActionButtonStyle textStyle = TextActionButtonStyles::standard;
    textStyle.label = textStyle.label.withWeight(600);
    _secondary = new TextActionButton(DesktopContextConsentFlow::secondaryLabel(0), this, textStyle);
    _secondary->setObjectName(QStringLiteral("consentSecondary"));
    row->addWidget(_secondary, 0, Qt::AlignVCenter);
    row->addStretch(1);
    PrimaryButtonStyle primaryStyle = PrimaryButtonStyles::standard;
    primaryStyle.height = OverlayStyles::dialog.buttonHeight;
    primaryStyle.radius = OverlayStyles::dialog.buttonRadius;
    _primary = new PrimaryButton(DesktopContextConsentFlow::primaryLabel(0), this, primaryStyle);
    _primary->setObjectName(QStringLiteral("consentPrimary"));
    row->addWidget(_primary, 0, Qt::AlignVCenter);
    column->addLayout(row);

    _offset = new KitAnimation(_window);
    connect(_offset, &KitAnimation::valueChanged, this, [this] { placePages(); });
    connect(_secondary, &TextActionButton::activated, this, [this] {
        if (_index == 0)
            Q_EMIT finished(false);
        else
            goBack();
    });
    connect(_primary, &PrimaryButton::activated, this, &DesktopContextConsentCard::goNext);
}

DesktopContextConsentCard::~DesktopContextConsentCard() = default;

void DesktopContextConsentCard::goNext()
{
    if (_index >= kLastIndex) {
        Q_EMIT finished(true);
        return;
    }
    showIndex(_index + 1);
}

void DesktopContextConsentCard::goBack()
{
    if (_index > 0)
        showIndex(_index - 1);
}

void DesktopContextConsentCard::showIndex(int index)
{
    _index = index;
    _marks->setCurrent(index);
    _secondary->setText(DesktopContextConsentFlow::secondaryLabel(index));
    _primary->setText(DesktopContextConsentFlow::primaryLabel(index));
    _offset->animateTo(index, kPageMs, QEasingCurve::OutCubic);
}

void DesktopContextConsentCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePages();
}

void DesktopContextConsentCard::placePages()
{
    const int w = _window->width();
    const int h = _window->height();
    for (int i = 0; i < _pages.size(); ++i) {
        _pages.at(i)->setGeometry(qRound((i - _offset->value()) * w), 0, w, h);
        // Only a page in view takes part in focus and hit tests.
        _pages.at(i)->setVisible(std::abs(i - _offset->value()) < 1.0);
    }
}

QList<DesktopContextConsentScreen> DesktopContextConsentFlow::screens()
{
    return {
        { QStringLiteral("Want me to see what you're working on?"),
            QStringLiteral("If you turn this on, I'll read the text on whatever app or page you have "
                           "open, so you can "
                           "just ask \"what am I looking at?\" or \"summarise this\" without pasting "
                           "anything. I read "
                           "text only — I never take pictures of your screen, and I never click or type "
                           "in your apps."),
            {}, {} },
        { QStringLiteral("What I'll never look at"), {},
            { QStringLiteral(
                  "Password managers (1Password, Bitwarden, KeePassXC, KeePass, LastPass, Dashlane, "
                  "NordPass, Enpass, Keeper)"),
                QStringLiteral("Sign-in, keyring, PIN-entry and administrator password prompts"),
                QStringLiteral("Known sign-in pages (Google, Microsoft, Okta, Auth0, AWS, and similar)"),
                QStringLiteral("Private / incognito browser windows, wherever I can tell") },
            QStringLiteral("Card numbers, passwords and ID numbers are blanked out on your computer "
                           "before anything is "
                           "sent.") },
        { QStringLiteral("You're in control"), {},
            { QStringLiteral("Pause or stop any time from the dot in the sidebar."),
                QStringLiteral("Add any app or website to your off-limits list."),
                QStringLiteral("Choose how long I keep it — 1, 7, or 30 days (7 by default)."),
                QStringLiteral("Delete everything I've captured, any time.") },
            {} },
    };
}

QString DesktopContextConsentFlow::primaryLabel(int index)
{
    return index >= 2 ? QStringLiteral("Turn it on") : QStringLiteral("Next");
}

QString DesktopContextConsentFlow::secondaryLabel(int index)
{
    return index == 0 ? QStringLiteral("Not now") : QStringLiteral("Back");
}

QCoro::Task<bool> DesktopContextConsentFlow::showOver(QWidget* context)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return false;
    const auto dialog = createElegantCardDialog<bool>(
        host, DialogFrame { .maxWidth = kCardMaxWidth, .inset = OverlayStyles::dialog.windowInset });
    dialog.entry->setObjectName(QStringLiteral("DesktopContextConsent"));
    const OverlayCloser<bool> closer = dialog.closer();
    auto* body = new DesktopContextConsentCard(dialog.card);
    QObject::connect(
        body, &DesktopContextConsentCard::finished, body, [closer](bool agreed) { closer.close(agreed); });
    dialog.card->bodyLayout()->addWidget(body);
    dialog.entry->open();
    const std::optional<bool> answer = co_await dialog.result();
    co_return answer.value_or(false);
}
