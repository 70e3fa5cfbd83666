#include "ui/onboarding/onboarding_card_frame.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

OnboardingCardFrame::OnboardingCardFrame(Options options, QWidget* parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    if (!_options.objectName.isEmpty())
        setObjectName(_options.objectName);
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 24, 24, 24, 24);
    Zoom::setSpacing(this, column, 12);
    _heading = new KitLabel(_options.heading, KitText::title, ink(&AppTheme::txtPrimary), this);
    column->addWidget(_heading);
    _rationale = new KitLabel(_options.rationale, KitText::small, ink(&AppTheme::txtSecondary), this);
    _rationale->setVisible(!_options.rationale.trimmed().isEmpty());
    column->addWidget(_rationale);
    _content = new QVBoxLayout;
    Zoom::setSpacing(this, _content, 8);
    column->addLayout(_content);
    _error = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::errorRed), this);
    _error->setObjectName(QStringLiteral("onboarding-card-error"));
    _error->hide();
    column->addWidget(_error);
    _info = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), this);
    _info->hide();
    column->addWidget(_info);
    if (!_options.primaryText.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        _primary = new PrimaryButton(_options.primaryText, this);
        row->addWidget(_primary);
        column->addLayout(row);
        connect(_primary, &PrimaryButton::activated, this, [this] {
            if (!_busy && _enabled)
                Q_EMIT primaryActivated();
        });
    }
}

void OnboardingCardFrame::setContent(QWidget* widget)
{
    widget->setParent(this);
    _content->addWidget(widget);
}

void OnboardingCardFrame::setError(const QString& error)
{
    _error->setText(error);
    _error->setVisible(!error.isEmpty());
}

QString OnboardingCardFrame::error() const
{
    return _error->text();
}

void OnboardingCardFrame::setInfo(const QString& info)
{
    _info->setText(info);
    _info->setVisible(!info.isEmpty());
}

QString OnboardingCardFrame::info() const
{
    return _info->text();
}

void OnboardingCardFrame::setBusy(bool busy)
{
    _busy = busy;
    refreshButton();
}

void OnboardingCardFrame::setPrimaryEnabled(bool enabled)
{
    _enabled = enabled;
    refreshButton();
}

void OnboardingCardFrame::setPrimaryText(const QString& text)
{
    _options.primaryText = text;
    refreshButton();
}

void OnboardingCardFrame::refreshButton()
{
    if (!_primary)
        return;
    _primary->setText(_busy && !_options.busyText.isEmpty() ? _options.busyText : _options.primaryText);
    _primary->setEnabled(_enabled && !_busy);
}

void OnboardingCardFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::bdrLight(this), 1));
    painter.setBrush(AppTheme::bgCard(this));
    const qreal radius = ZoomScope::px(this, 16);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
