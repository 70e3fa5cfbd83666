#include "shell/shell_narrow_bar.h"

#include "navigation/page_chrome.h"
#include "navigation/router.h"
#include "shell/page_top_bar.h"
#include "shell/shell_icon_button.h"
#include "shell/window_back.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr TextSpec barTitle = KitText::title.withSize(17);

} // namespace

CaptionStripSpacer::CaptionStripSpacer(QWidget* owner)
    : QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum)
    , _owner(owner)
{ }

QSize CaptionStripSpacer::sizeHint() const
{
    return { PageTopBar::captionStripAt(_owner), 0 };
}

QSize CaptionStripSpacer::maximumSize() const
{
    return { sizeHint().width(), QLAYOUTSIZE_MAX };
}

ShellNarrowBar::ShellNarrowBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appBar"));
    page_bar::mark(this);
    Zoom::setFixedHeight(this, barHeight);
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 6, 0, 8, 0);
    Zoom::setSpacing(this, row, 4);
    _back = new ShellIconButton(
        KitIcon::arrowLeft, QStringLiteral("Back"), ShellIconButtonStyles::appBar, this);
    connect(_back, &ShellIconButton::activated, this, [this] { WindowBack::triggerFor(this); });
    _menu = new ShellIconButton(KitIcon::menu, QStringLiteral("Menu"), ShellIconButtonStyles::appBar, this);
    // Reached with Tab, but a click leaves the focus where it was, so that
    // typing after the drawer closes goes on in the field the caret is in.
    _menu->setFocusPolicy(Qt::TabFocus);
    connect(_menu, &ShellIconButton::activated, this, &ShellNarrowBar::menuRequested);
    row->addWidget(_back);
    row->addWidget(_menu);
    Zoom::addSpacing(this, row, 8);
    auto* titleColumn = new QVBoxLayout;
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->addStretch(1);
    _title = new KitLabel({}, barTitle, ink(&AppTheme::txtPrimary), this);
    _title->setMaxLines(1);
    titleColumn->addWidget(_title);
    titleColumn->addStretch(1);
    row->addLayout(titleColumn, 1);
    row->addSpacerItem(new CaptionStripSpacer(this));
    refresh();
}

QWidget* ShellNarrowBar::backButton() const
{
    return _back;
}

QString ShellNarrowBar::title() const
{
    return _title->text();
}

void ShellNarrowBar::refresh()
{
    const PageChrome& chrome = PageChromeRegistry::instance().current();
    const Router* router = routerFor(this);
    _title->setText(pageChromeTitle(chrome, router ? router->currentState().fullPath : QString()));
    // As the wide bar: unless the page says, Back shows wherever the one back
    // step has a page to go to.
    _back->setVisible(
        chrome.showBack.value_or((router && router->canGoBack()) || static_cast<bool>(chrome.onBack)));
}

void ShellNarrowBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bg(this));
}
