#include "shell/not_found_page.h"

#include "shell/app_scaffold.h"
#include "shell/page_top_bar.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Page not found");
}

NotFoundPage::NotFoundPage(const QString& location, std::function<void()> goHome, QWidget* parent)
    : NotFoundPage(location, std::move(goHome), Frame::standalone, parent)
{ }

NotFoundPage::NotFoundPage(
    const QString& location, std::function<void()> goHome, Frame frame, QWidget* parent)
    : QWidget(parent)
    , _location(location)
    , _goHome(std::move(goHome))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (frame == Frame::standalone) {
        _bar = new PageTopBar(this);
        _bar->setTitle(kTitle);
        _bar->setShowBack(true);
        _bar->setOnBack([this] { this->goHome(); });
        column->addWidget(_bar);
    }
    auto* body = new QVBoxLayout;
    Zoom::setMargins(this, body, 32, 32, 32, 32);
    body->setSpacing(0);
    body->addStretch(1);
    auto* icon = new KitIconView(KitIcon::search, 64, ink(&AppTheme::txtSecondary, 0.5), this);
    body->addWidget(icon, 0, Qt::AlignHCenter);
    Zoom::addSpacing(this, body, 24);
    auto* title = new KitLabel(
        QStringLiteral("We couldn't find that page"), KitText::title, ink(&AppTheme::txtPrimary), this);
    title->setAlignment(Qt::AlignHCenter);
    body->addWidget(title, 0, Qt::AlignHCenter);
    Zoom::addSpacing(this, body, 12);
    TextSpec mono = KitText::small;
    mono.mono = true;
    auto* where = new KitLabel(location, mono, ink(&AppTheme::txtTertiary), this);
    where->setObjectName(QStringLiteral("requestedLocation"));
    where->setInk(ink(&AppTheme::txtTertiary));
    where->setAlignment(Qt::AlignHCenter);
    body->addWidget(where, 0, Qt::AlignHCenter);
    Zoom::addSpacing(this, body, 32);
    auto* home = new PrimaryButton(QStringLiteral("Go home"), this);
    connect(home, &PrimaryButton::activated, this, [this] { this->goHome(); });
    body->addWidget(home, 0, Qt::AlignHCenter);
    body->addStretch(1);
    column->addLayout(body, 1);
}

QWidget* NotFoundPage::inShell(const QString& location, std::function<void()> goHome)
{
    auto* page = new NotFoundPage(location, goHome, Frame::inShell);
    AppScaffoldOptions options;
    options.showBack = true;
    options.onBack = std::move(goHome);
    options.fullBleed = true;
    options.hideIntroHelp = true;
    return new AppScaffold(kTitle, page, std::move(options));
}

void NotFoundPage::goHome()
{
    if (_goHome)
        _goHome();
}

void NotFoundPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bg(this));
}
