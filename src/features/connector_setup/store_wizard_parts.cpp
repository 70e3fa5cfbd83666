#include "features/connector_setup/store_wizard_parts.h"

#include "features/connector_setup/setup_wizard_frame.h"
#include "features/connector_setup/store_wizard_common.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace store_wizard_parts {

QWidget* keyButtons(const QString& chooseLabel, StoreWizardViewModel* model)
{
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    Zoom::setMargins(buttons, row, 0, 0, 0, 0);
    Zoom::setSpacing(buttons, row, 12);
    auto* choose = new PrimaryButton(chooseLabel, buttons);
    choose->setFillWidth(true);
    auto* paste = new TextActionButton(QStringLiteral("Paste"), buttons);
    row->addWidget(choose, 1);
    row->addWidget(paste);
    QObject::connect(choose, &PrimaryButton::activated, model, &StoreWizardViewModel::pickKeyFile);
    QObject::connect(paste, &TextActionButton::activated, model, &StoreWizardViewModel::pasteKey);
    return buttons;
}

QWidget* prereqRow(KitIcon icon, const QString& title, const QString& body)
{
    auto* card = new ElegantCard;
    card->setElevation(ElegantElevation::standard);
    auto* inside = new QWidget;
    auto* row = new QHBoxLayout(inside);
    Zoom::setMargins(inside, row, 0, 0, 0, 0);
    Zoom::setSpacing(inside, row, 12);
    row->addWidget(new KitIconView(icon, 22, fixedInk(AppTheme::accent)), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ZoomScope::px(inside, 4));
    texts->addWidget(new KitLabel(title, KitText::subtitle, ink(&AppTheme::txtPrimary)));
    texts->addWidget(new KitLabel(body, KitText::small, ink(&AppTheme::txtSecondary)));
    row->addLayout(texts, 1);
    card->setChild(inside);
    return card;
}

QWidget* stepPage(const QString& heading, const QString& lead, const QList<QWidget*>& children)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Zoom::setMargins(content, column, 24, 24, 24, 24);
    Zoom::setSpacing(content, column, 12);
    if (!heading.isEmpty())
        column->addWidget(SetupWizardFrame::heading(heading));
    if (!lead.isEmpty()) {
        column->addWidget(SetupWizardFrame::lead(lead));
        Zoom::addSpacing(content, column, 8);
    }
    for (QWidget* child : children)
        column->addWidget(child);
    column->addStretch(1);
    return SetupWizardFrame::scrollingStep(content);
}

} // namespace store_wizard_parts

StoreLoadedKeyBox::StoreLoadedKeyBox(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 12, 10, 8, 10);
    Zoom::setSpacing(this, row, 10);
    row->addWidget(
        new KitIconView(KitIcon::fileText, 20, fixedInk(AppTheme::accent), this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setAlignment(Qt::AlignVCenter);
    texts->setSpacing(ZoomScope::px(this, 2));
    _label = new KitLabel(QString(), KitText::subtitle, ink(&AppTheme::txtPrimary), this);
    _label->setMaxLines(1);
    texts->addWidget(_label);
    _second = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), this);
    _second->hide();
    texts->addWidget(_second);
    row->addLayout(texts, 1);
    _clear = new ElegantIconButton(KitIcon::close, QStringLiteral("Clear"), this);
    row->addWidget(_clear, 0, Qt::AlignVCenter);
    connect(_clear, &ElegantIconButton::activated, this, &StoreLoadedKeyBox::clearRequested);
}

void StoreLoadedKeyBox::setLabel(const QString& label)
{
    _label->setText(label);
}

void StoreLoadedKeyBox::setSecondLine(const std::optional<QString>& line)
{
    _second->setText(line.value_or(QString()));
    _second->setVisible(line.has_value());
}

void StoreLoadedKeyBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::bdrLight(this), 1));
    painter.setBrush(AppTheme::bgSecondary(this));
    const qreal radius = ZoomScope::px(this, 8);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

StoreValidationStep::StoreValidationStep(const QString& busyTitle, const QString& busyLine, QWidget* parent)
    : QWidget(parent)
{
    _stack = new QStackedLayout(this);

    auto* ready = new QWidget(this);
    auto* readyColumn = new QVBoxLayout(ready);
    readyColumn->addStretch(1);
    _validate = new PrimaryButton(QStringLiteral("Validate and continue"), ready);
    readyColumn->addWidget(_validate, 0, Qt::AlignHCenter);
    readyColumn->addStretch(1);
    _stack->addWidget(ready);

    auto* busy = new QWidget(this);
    auto* busyColumn = new QVBoxLayout(busy);
    Zoom::setSpacing(busy, busyColumn, 10);
    busyColumn->addStretch(1);
    auto* loader = new CircularLoader(busy);
    loader->setColour(QColor::fromRgba(AppTheme::accent));
    busyColumn->addWidget(loader, 0, Qt::AlignHCenter);
    auto* title = new KitLabel(busyTitle, KitText::subtitle, ink(&AppTheme::txtPrimary), busy);
    title->setAlignment(Qt::AlignHCenter);
    busyColumn->addWidget(title);
    auto* line = new KitLabel(busyLine, KitText::small, ink(&AppTheme::txtSecondary), busy);
    line->setAlignment(Qt::AlignHCenter);
    busyColumn->addWidget(line);
    busyColumn->addStretch(1);
    _stack->addWidget(busy);

    auto* failed = new QWidget(this);
    auto* failedColumn = new QVBoxLayout(failed);
    Zoom::setMargins(failed, failedColumn, 24, 24, 24, 24);
    Zoom::setSpacing(failed, failedColumn, 10);
    failedColumn->addStretch(1);
    failedColumn->addWidget(
        new KitIconView(KitIcon::alertCircle, 40, fixedInk(AppTheme::errorRed), failed), 0, Qt::AlignHCenter);
    auto* heading = new KitLabel(
        QStringLiteral("Couldn't validate"), KitText::subtitle, ink(&AppTheme::txtPrimary), failed);
    heading->setAlignment(Qt::AlignHCenter);
    failedColumn->addWidget(heading);
    _error = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), failed);
    _error->setAlignment(Qt::AlignHCenter);
    failedColumn->addWidget(_error);
    _back = new PrimaryButton(QStringLiteral("Go back to credentials"), failed);
    failedColumn->addWidget(_back, 0, Qt::AlignHCenter);
    failedColumn->addStretch(1);
    _stack->addWidget(failed);

    connect(_validate, &PrimaryButton::activated, this, &StoreValidationStep::validateRequested);
    connect(_back, &PrimaryButton::activated, this, &StoreValidationStep::backToCredentialsRequested);
}

void StoreValidationStep::show(Shown shown, const QString& error)
{
    _shown = shown;
    _error->setText(error);
    _stack->setCurrentIndex(shown == Shown::ready ? 0 : shown == Shown::busy ? 1 : 2);
}

StoreMarkRow::StoreMarkRow(const QString& text, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 0, 4, 0, 4);
    Zoom::setSpacing(this, row, 10);
    _mark = new KitIconView(KitIcon::circle, 22, ink(&AppTheme::txtSecondary), this);
    row->addWidget(_mark, 0, Qt::AlignVCenter);
    row->addWidget(new KitLabel(text, KitText::body, ink(&AppTheme::txtPrimary), this), 1);
    setCursor(Qt::PointingHandCursor);
}

void StoreMarkRow::setOn(bool on)
{
    _on = on;
    _mark->setIcon(on ? KitIcon::checkCircleFilled : KitIcon::circle);
    _mark->setInk(on ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtSecondary));
}

void StoreMarkRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        Q_EMIT activated();
}

StoreSkeletonWidgets StoreSkeletonWidgets::make(const QString& busyTitle, const QString& busyLine)
{
    StoreSkeletonWidgets widgets;
    widgets.frame = new SetupWizardFrame(StoreWizardViewModel::stepCount);
    widgets.keyBox = new StoreLoadedKeyBox;
    widgets.keyError = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::errorRed));
    widgets.validation = new StoreValidationStep(busyTitle, busyLine);
    return widgets;
}

void StoreSkeletonWidgets::connectTo(StoreWizardViewModel* model) const
{
    QObject::connect(frame, &SetupWizardFrame::primaryRequested, model, &StoreWizardViewModel::primary);
    QObject::connect(frame, &SetupWizardFrame::backRequested, model, &StoreWizardViewModel::back);
    QObject::connect(keyBox, &StoreLoadedKeyBox::clearRequested, model, &StoreWizardViewModel::clearKey);
    QObject::connect(
        validation, &StoreValidationStep::validateRequested, model, &StoreWizardViewModel::submit);
    QObject::connect(
        validation, &StoreValidationStep::backToCredentialsRequested, model, [model] { model->go(2); });
}

void StoreSkeletonWidgets::render(const StoreWizardViewModel& model) const
{
    const StoreWizardState& state = model.wizardState();
    frame->setStep(state.step);
    frame->applyBar(model.bar());
    keyBox->setVisible(state.key.label.has_value());
    keyBox->setLabel(state.key.label.value_or(QString()));
    keyError->setVisible(state.key.error.has_value());
    keyError->setText(state.key.error.value_or(QString()));
    if (state.busy)
        validation->show(StoreValidationStep::Shown::busy);
    else if (state.callError)
        validation->show(StoreValidationStep::Shown::failed, *state.callError);
    else
        validation->show(StoreValidationStep::Shown::ready);
}
