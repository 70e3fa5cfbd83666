#include "studio/studio_missing_artifact_page.h"

#include "navigation/router.h"
#include "shell/page_top_bar.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>
#include <QVBoxLayout>

StudioMissingArtifactFace::StudioMissingArtifactFace(KitIcon icon, const QString& message, QWidget* parent)
    : QWidget(parent)
    , _message(message)
{
    auto* body = new QVBoxLayout(this);
    Zoom::setMargins(this, body, 32, 32, 32, 32);
    body->setSpacing(0);
    body->addStretch(1);
    body->addWidget(new KitIconView(icon, 40, ink(&AppTheme::txtTertiary), this), 0, Qt::AlignHCenter);
    Zoom::addSpacing(this, body, 12);
    auto* text = new KitLabel(message, KitText::body, ink(&AppTheme::txtSecondary), this);
    text->setObjectName(QStringLiteral("missingArtifactMessage"));
    text->setAlignment(Qt::AlignHCenter);
    body->addWidget(text, 0, Qt::AlignHCenter);
    body->addStretch(1);
    _body = body;
}

void StudioMissingArtifactFace::setRetry(std::function<void()> retry)
{
    if (!_retry) {
        _retry = new TextActionButton(QStringLiteral("Try again"), this);
        _retry->setObjectName(QStringLiteral("missingArtifactRetry"));
        _retry->setIcon(KitIcon::refresh);
        _body->insertWidget(_body->count() - 1, _retry, 0, Qt::AlignHCenter);
    }
    disconnect(_retry, nullptr, this, nullptr);
    connect(_retry, &TextActionButton::activated, this, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
}

StudioMissingArtifactPage::StudioMissingArtifactPage(
    const QString& kindLabel, KitIcon icon, const QString& message, QWidget* parent)
    : QWidget(parent)
    , _kindLabel(kindLabel)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _bar = new PageTopBar(this);
    _bar->setTitle(kindLabel);
    _bar->setShowBack(true);
    _bar->setOnBack([this] {
        Router* router = routerFor(this);
        if (router && router->canPop())
            router->pop();
    });
    column->addWidget(_bar);
    _face = new StudioMissingArtifactFace(icon, message, this);
    column->addWidget(_face, 1);
}

void StudioMissingArtifactPage::setRetry(std::function<void()> retry)
{
    _face->setRetry(std::move(retry));
}

void StudioMissingArtifactPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bg(this));
}
