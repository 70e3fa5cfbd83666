#include "features/connector_setup/setup_wizard_frame.h"

#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/kit/walkthrough_step.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int setupFrameSegmentGap = 6;
constexpr int setupFrameSegmentHeight = 4;

// The bottom bar: the page background with a thin light top border.
class SetupWizardBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::bg(this));
        painter.fillRect(QRect(0, 0, width(), 1), AppTheme::bdrLight(this));
    }
};

// The error box's tinted, rounded background.
class SetupWizardErrorBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withAlpha(QColor::fromRgba(AppTheme::errorRed), 0.08));
        const qreal radius = ZoomScope::px(this, 8);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

// A note or warning box: a rounded fill of one colour.
class SetupWizardToneBox : public QWidget {
public:
    explicit SetupWizardToneBox(KitInk fill)
        : _fill(fill)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_fill.resolve(this));
        const qreal radius = ZoomScope::px(this, 6);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    KitInk _fill;
};

} // namespace

SetupProgressSegments::SetupProgressSegments(int count, QWidget* parent)
    : QWidget(parent)
    , _count(qMax(1, count))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SetupProgressSegments::setFilled(int filled)
{
    if (filled == _filled)
        return;
    _filled = filled;
    update();
}

QSize SetupProgressSegments::sizeHint() const
{
    return QSize(ZoomScope::px(this, 120), ZoomScope::px(this, setupFrameSegmentHeight));
}

void SetupProgressSegments::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal gap = ZoomScope::px(this, setupFrameSegmentGap);
    const qreal w = (width() - gap * (_count - 1)) / _count;
    const qreal radius = height() / 2.0;
    for (int i = 0; i < _count; ++i) {
        painter.setBrush(i < _filled ? QColor::fromRgba(AppTheme::accent) : AppTheme::bdrLight(this));
        painter.drawRoundedRect(QRectF(i * (w + gap), 0, w, height()), radius, radius);
    }
}

SetupBottomBar SetupBottomBar::make(QWidget* parent)
{
    SetupBottomBar made;
    made.bar = new SetupWizardBar(parent);
    auto* barRow = new QHBoxLayout(made.bar);
    Zoom::setMargins(made.bar, barRow, 20, 12, 20, 12);
    made.back = new TextActionButton(QStringLiteral("Back"), made.bar);
    made.primary = new PrimaryButton(QString(), made.bar);
    barRow->addWidget(made.back);
    barRow->addStretch(1);
    barRow->addWidget(made.primary);
    return made;
}

void SetupBottomBar::apply(const SetupBarStep& step) const
{
    bar->setVisible(step.shown);
    back->setVisible(step.backShown);
    back->setEnabled(step.backEnabled);
    primary->setText(step.label);
    primary->setBusy(step.busy);
    primary->setEnabled(step.enabled);
}

SetupWizardFrame::SetupWizardFrame(int stepCount, QWidget* parent)
    : QWidget(parent)
    , _count(qMax(1, stepCount))
{
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 0, 0, 0, 0);
    Zoom::setSpacing(this, column, 0);

    auto* segmentsRow = new QWidget(this);
    auto* segmentsLayout = new QHBoxLayout(segmentsRow);
    Zoom::setMargins(segmentsRow, segmentsLayout, 20, 12, 20, 12);
    _segments = new SetupProgressSegments(_count, segmentsRow);
    segmentsLayout->addWidget(_segments);
    column->addWidget(segmentsRow);

    _pager = new QStackedWidget(this);
    column->addWidget(_pager, 1);

    const SetupBottomBar bar = SetupBottomBar::make(this);
    _bar = bar.bar;
    _back = bar.back;
    _primary = bar.primary;
    column->addWidget(_bar);

    connect(_back, &TextActionButton::activated, this, [this] {
        if (_back->isEnabled())
            Q_EMIT backRequested();
    });
    connect(_primary, &PrimaryButton::activated, this, [this] {
        if (_primary->isEnabled())
            Q_EMIT primaryRequested();
    });
}

void SetupWizardFrame::addStep(QWidget* page)
{
    _pager->addWidget(page);
}

void SetupWizardFrame::replaceStep(int index, QWidget* page)
{
    if (index < 0 || index >= _pager->count()) {
        delete page;
        return;
    }
    QWidget* old = _pager->widget(index);
    const bool current = _pager->currentIndex() == index;
    _pager->insertWidget(index, page);
    _pager->removeWidget(old);
    old->deleteLater();
    if (current)
        _pager->setCurrentIndex(index);
}

QPropertyAnimation* SetupWizardFrame::slideAnimation() const
{
    return _slide.data();
}

bool SetupWizardFrame::isSliding() const
{
    return _slide && _slide->state() == QAbstractAnimation::Running;
}

void SetupWizardFrame::setStep(int step)
{
    if (step < 0 || step >= _count || step >= _pager->count())
        return;
    _segments->setFilled(step + 1);
    if (step == _step && _pager->currentIndex() == step)
        return;
    const bool forward = step > _step;
    _step = step;
    if (_slide)
        _slide->stop();
    QWidget* page = _pager->widget(step);
    _pager->setCurrentIndex(step);
    if (!isVisible() || _pager->width() <= 0)
        return;
    auto* slide = new QPropertyAnimation(page, "pos", this);
    slide->setDuration(slideMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(QPoint(forward ? _pager->width() : -_pager->width(), 0));
    slide->setEndValue(QPoint(0, 0));
    _slide = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void SetupWizardFrame::applyBar(const SetupBarStep& bar)
{
    SetupBottomBar { _bar, _back, _primary }.apply(bar);
}

QWidget* SetupWizardFrame::scrollingStep(QWidget* content)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

KitLabel* SetupWizardFrame::heading(const QString& text)
{
    return new KitLabel(text, KitText::heading, ink(&AppTheme::txtPrimary));
}

KitLabel* SetupWizardFrame::lead(const QString& text)
{
    return new KitLabel(text, KitText::body, ink(&AppTheme::txtSecondary));
}

KitLabel* SetupWizardFrame::fieldLabel(const QString& text)
{
    return new KitLabel(text, TextSpec { 14, 600, 0.2, 1.4 }, ink(&AppTheme::txtPrimary));
}

QWidget* SetupWizardFrame::numberedSteps(const QList<ApiKeySetupStep>& steps)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    Zoom::setMargins(box, column, 0, 0, 0, 0);
    Zoom::setSpacing(box, column, 0);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        WalkthroughStep::Content step;
        step.number = int(i) + 1;
        step.title = steps[i].title;
        step.body = steps[i].body;
        column->addWidget(new WalkthroughStep(step, i == steps.size() - 1));
    }
    return box;
}

QWidget* SetupWizardFrame::noteCard(const QString& text)
{
    auto* card = new ElegantCard;
    card->setElevation(ElegantElevation::standard);
    auto* inside = new QWidget;
    auto* row = new QHBoxLayout(inside);
    Zoom::setMargins(inside, row, 0, 0, 0, 0);
    Zoom::setSpacing(inside, row, 12);
    row->addWidget(new KitIconView(KitIcon::info, 20, ink(&AppTheme::txtSecondary)), 0, Qt::AlignTop);
    row->addWidget(new KitLabel(text, KitText::smallLight, ink(&AppTheme::txtSecondary)), 1);
    card->setChild(inside);
    return card;
}

QWidget* SetupWizardFrame::busyBlock(const QString& text)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    Zoom::setMargins(block, column, 0, 8, 0, 8);
    Zoom::setSpacing(block, column, 8);
    auto* loader = new CircularLoader(block);
    loader->setColour(QColor::fromRgba(AppTheme::accent));
    column->addWidget(loader, 0, Qt::AlignHCenter);
    auto* label = new KitLabel(text, KitText::smallLight, ink(&AppTheme::txtSecondary), block);
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    return block;
}

QWidget* SetupWizardFrame::errorBox(KitLabel** text)
{
    auto* box = new SetupWizardErrorBox;
    auto* row = new QHBoxLayout(box);
    Zoom::setMargins(box, row, 12, 12, 12, 12);
    Zoom::setSpacing(box, row, 10);
    row->addWidget(
        new KitIconView(KitIcon::alertCircle, 20, fixedInk(AppTheme::errorRed), box), 0, Qt::AlignTop);
    auto* label = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::errorRed), box);
    row->addWidget(label, 1);
    if (text)
        *text = label;
    return box;
}

QVBoxLayout* SetupWizardFrame::headedColumn(QWidget* content, const QString& title, const QString& lead)
{
    auto* column = new QVBoxLayout(content);
    Zoom::setMargins(content, column, 24, 24, 24, 24);
    Zoom::setSpacing(content, column, 0);
    column->addWidget(heading(title));
    Zoom::addSpacing(content, column, 8);
    column->addWidget(SetupWizardFrame::lead(lead));
    return column;
}

QWidget* SetupWizardFrame::instructionsStep(
    const QString& title, const QString& lead, const QList<ApiKeySetupStep>& steps, const QString& note)
{
    auto* content = new QWidget;
    QVBoxLayout* column = headedColumn(content, title, lead);
    Zoom::addSpacing(content, column, 24);
    column->addWidget(numberedSteps(steps));
    if (!note.isEmpty()) {
        Zoom::addSpacing(content, column, 24);
        column->addWidget(noteCard(note));
    }
    column->addStretch(1);
    return scrollingStep(content);
}

QWidget* SetupWizardFrame::centredDoneStep(const QString& title, const QString& body, QWidget* button)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    Zoom::setMargins(page, column, 24, 24, 24, 24);
    Zoom::setSpacing(page, column, 12);
    column->addStretch(1);
    column->addWidget(new KitIconView(KitIcon::checkCircleFilled, 48, fixedInk(AppTheme::accent), page), 0,
        Qt::AlignHCenter);
    auto* heading = SetupWizardFrame::heading(title);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    auto* lead = SetupWizardFrame::lead(body);
    lead->setAlignment(Qt::AlignHCenter);
    column->addWidget(lead);
    Zoom::addSpacing(page, column, 12);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

KitLabel* SetupWizardFrame::smallLine(const QString& text)
{
    return new KitLabel(text, TextSpec { 14, 400, 0, 1.4 }, ink(&AppTheme::txtSecondary));
}

QWidget* SetupWizardFrame::toneBox(const QString& text, KitInk colour, KitInk textColour, KitInk background)
{
    auto* box = new SetupWizardToneBox(background);
    auto* row = new QHBoxLayout(box);
    Zoom::setMargins(box, row, 12, 12, 12, 12);
    Zoom::setSpacing(box, row, 10);
    row->addWidget(new KitIconView(KitIcon::alertCircle, 18, colour, box), 0, Qt::AlignTop);
    row->addWidget(new KitLabel(text, TextSpec { 16, 400, 0, 1.4 }, textColour, box), 1);
    return box;
}
