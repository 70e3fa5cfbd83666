#include "shell/auth_layout.h"

#include "config/brand_config.h"
#include "navigation/back_step.h"
#include "navigation/router.h"
#include "shell/auth_decorative_background.h"
#include "shell/brand_footer.h"
#include "shell/debug_console_mount.h"
#include "shell/top_bar_actions.h"
#include "shell/window_back.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_provider.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int topBarHeight = 52;
constexpr int contentPadding = 24;
constexpr int logoSize = 120;
constexpr int cardPadding = 28;
constexpr int compactTopGap = 16;
constexpr int compactLogoGap = 24;
constexpr int regularLogoGap = 40;
constexpr int footerGap = 24;
constexpr int versionGap = 40;
constexpr int bottomGap = 16;
constexpr TextSpec titleText { 22, 700, 0.0, 1.2 };
constexpr TextSpec subtitleText { 16, 400, 0.0, 1.4 };

// The brand logo decoded at the size shown, tinted with the primary text
// colour and rounded.
class BrandLogo : public QWidget {
public:
    explicit BrandLogo(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(logoSize, logoSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // A build without the brand's logo leaves no empty box above the card.
    // (A reader asked about a file that is not there loads every image
    // plugin to ask each one, so the file is looked for first.)
    static bool shipped()
    {
        if (!QFileInfo::exists(path()))
            return false;
        QImageReader reader(path(), "png");
        return reader.canRead();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatioF();
        if (_image.isNull() || !qFuzzyCompare(_ratio, ratio))
            load(ratio);
        if (_image.isNull())
            return;
        QImage tinted = _image;
        {
            QPainter tint(&tinted);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(tinted.rect(), AppTheme::txtPrimary(this));
        }
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 12, 12);
        painter.setClipPath(clip);
        QSizeF shown = QSizeF(tinted.size()) / ratio;
        shown.scale(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        painter.drawImage(target, tinted);
    }

private:
    void load(qreal ratio)
    {
        _ratio = ratio;
        QImageReader reader(path(), "png");
        const QSize full = reader.size();
        if (full.isValid() && full.width() > 0) {
            const int width = qRound(ratio * logoSize);
            reader.setScaledSize(QSize(width, qMax(1, full.height() * width / full.width())));
        }
        _image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    static QString path() { return BrandConfig::asset(QStringLiteral("splash_logo.png")); }

    QImage _image;
    qreal _ratio = 0;
};

// The card: the theme's clean card decoration around its layout.
class AuthCard : public QWidget {
public:
    explicit AuthCard(QWidget* parent)
        : QWidget(parent)
    { }

protected:
    // The card's shadows are blurred while the rest of the page is laid out.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        prepareDecoration(this, QRectF(rect()), AppTheme::cleanCardDecorationThemed(this));
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintDecoration(painter, QRectF(rect()), AppTheme::cleanCardDecorationThemed(this));
    }
};

} // namespace

AuthLayout::AuthLayout(const Options& options, QWidget* content, QWidget* footer, QWidget* parent)
    : QWidget(parent)
    , _options(options)
{
    setAttribute(Qt::WA_StyledBackground, false);
    _background = new AuthDecorativeBackground(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    _topBar = new QWidget(this);
    _topBar->setFixedHeight(topBarHeight);
    auto* bar = new QHBoxLayout(_topBar);
    // The window's caption buttons (three of 46 pixels) sit over the right end.
    Zoom::setMargins(this, bar, 16, 0, 16 + 3 * 46, 0);
    Zoom::setSpacing(this, bar, 8);
    _back = new TextActionButton(QStringLiteral("Back"), _topBar);
    _back->setIcon(KitIcon::chevronLeft);
    _back->setVisible(options.showBack);
    connect(_back, &TextActionButton::activated, this, [this] { WindowBack::triggerFor(this); });
    // While it shows Back, that is the page's step for every way of asking.
    if (options.showBack)
        back_step::offer(this, [this] { goBack(); });
    bar->addWidget(_back);
    bar->addStretch(1);
    _theme = new TopBar::ThemeToggleAction(_topBar);
    bar->addWidget(_theme);
    _console = new TopBar::TerminalToggleAction(_topBar);
    bar->addWidget(_console);
    if (options.onHelp) {
        _help = new TopBar::HelpAction(_topBar, [this] {
            if (_options.onHelp)
                _options.onHelp();
        });
        bar->addWidget(_help);
    }
    outer->addWidget(_topBar);

    _scroll = KitLayouts::plainScrollArea(new QScrollArea(this));
    _scroll->viewport()->installEventFilter(this);
    outer->addWidget(_scroll, 1);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* columnWidget = new QWidget(page);
    columnWidget->setMaximumWidth(maxContentWidth);
    columnWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centring->addStretch(0);
    centring->addWidget(columnWidget, 1);
    centring->addStretch(0);
    // No alignment on the column: an aligned item would be given a height
    // worked out for the whole width and squeeze its fields; the column's
    // trailing stretch keeps the content at the top.
    _scroll->setWidget(page);

    _column = new QVBoxLayout(columnWidget);
    Zoom::setMargins(this, _column, contentPadding, 0, contentPadding, 0);
    _column->setSpacing(0);
    _topSpacer = new QSpacerItem(0, compactTopGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _column->addSpacerItem(_topSpacer);
    _hasLogo = BrandLogo::shipped();
    if (_hasLogo)
        _column->addWidget(new BrandLogo(columnWidget), 0, Qt::AlignHCenter);
    _logoSpacer = new QSpacerItem(0, compactLogoGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _column->addSpacerItem(_logoSpacer);

    auto* card = new AuthCard(columnWidget);
    _cardLayout = new QVBoxLayout(card);
    Zoom::setMargins(this, _cardLayout, cardPadding, cardPadding, cardPadding, cardPadding);
    _cardLayout->setSpacing(0);
    _title = new KitLabel(options.title, titleText, ink(&AppTheme::txtPrimary), card);
    _title->setAlignment(Qt::AlignHCenter);
    _subtitle = new KitLabel(options.subtitle, subtitleText, ink(&AppTheme::txtSecondary), card);
    _subtitle->setAlignment(Qt::AlignHCenter);
    _cardLayout->addWidget(_title);
    Zoom::addSpacing(this, _cardLayout, 8);
    _cardLayout->addWidget(_subtitle);
    Zoom::addSpacing(this, _cardLayout, 24);
    _column->addWidget(card);

    _footerGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _column->addSpacerItem(_footerGap);
    _footerSlot = new QVBoxLayout;
    _footerSlot->setContentsMargins(0, 0, 0, 0);
    _column->addLayout(_footerSlot);
    Zoom::addSpacing(this, _column, versionGap);
    _brandFooter = new BrandFooter(columnWidget);
    _column->addWidget(_brandFooter);
    Zoom::addSpacing(this, _column, bottomGap);
    _column->addStretch(1);

    setContent(content);
    setFooter(footer);
    _background->lower();
    // The debug console over everything, while it is shown.
    _consoleMount = new DebugConsoleMount(this);
    applySpacing();
}

void AuthLayout::setTitle(const QString& title)
{
    _title->setText(title);
}

void AuthLayout::setSubtitle(const QString& subtitle)
{
    _subtitle->setText(subtitle);
}

QString AuthLayout::title() const
{
    return _title->text();
}

QString AuthLayout::subtitle() const
{
    return _subtitle->text();
}

void AuthLayout::setContent(QWidget* content)
{
    if (_content == content)
        return;
    if (_content)
        _content->deleteLater();
    _content = content;
    if (content)
        _cardLayout->addWidget(content);
}

void AuthLayout::setFooter(QWidget* footer)
{
    if (_footer == footer)
        return;
    if (_footer)
        _footer->deleteLater();
    _footer = footer;
    if (footer)
        _footerSlot->addWidget(footer);
    _footerGap->changeSize(0, footer ? footerGap : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _column->invalidate();
}

bool AuthLayout::hasHelpAction() const
{
    return _help != nullptr;
}

QWidget* AuthLayout::helpButton() const
{
    return _help;
}

QWidget* AuthLayout::backButton() const
{
    return _options.showBack ? _back : nullptr;
}

QList<QWidget*> AuthLayout::topBarActions() const
{
    QList<QWidget*> actions;
    for (QWidget* action :
        { static_cast<QWidget*>(_theme), static_cast<QWidget*>(_console), static_cast<QWidget*>(_help) }) {
        if (action && !action->isHidden())
            actions << action;
    }
    return actions;
}

qreal AuthLayout::topGap(int windowHeight)
{
    return isCompact(windowHeight) ? compactTopGap : windowHeight * 0.08;
}

int AuthLayout::logoGap(int windowHeight)
{
    return isCompact(windowHeight) ? compactLogoGap : regularLogoGap;
}

void AuthLayout::applySpacing()
{
    const int windowHeight = window()->height();
    const qreal top = topGap(windowHeight);
    const int logo = _hasLogo ? logoGap(windowHeight) : 0;
    if (qFuzzyCompare(top + 1, _appliedTopGap + 1) && logo == _appliedLogoGap)
        return;
    _appliedTopGap = top;
    _appliedLogoGap = logo;
    _topSpacer->changeSize(0, qRound(top), QSizePolicy::Minimum, QSizePolicy::Fixed);
    _logoSpacer->changeSize(0, logo, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _column->invalidate();
}

void AuthLayout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bg(this));
}

void AuthLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _background->setGeometry(rect());
    applySpacing();
}

void AuthLayout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _brandFooter->refresh();
    applySpacing();
}

void AuthLayout::mousePressEvent(QMouseEvent* event)
{
    dismissKeyboard();
    QWidget::mousePressEvent(event);
}

bool AuthLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _scroll->viewport() && event->type() == QEvent::MouseButtonPress)
        dismissKeyboard();
    return QWidget::eventFilter(watched, event);
}

void AuthLayout::goBack()
{
    if (_options.onBack) {
        _options.onBack();
        return;
    }
    Router* router = routerFor(this);
    if (!router)
        return;
    router->backOr(QStringLiteral("/login"));
}

void AuthLayout::dismissKeyboard()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}
