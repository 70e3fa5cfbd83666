#include "ui/approvals/chat_interrupt_card.h"

#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class PlainCardSeparator : public QWidget {
public:
    explicit PlainCardSeparator(QWidget* parent)
        : QWidget(parent)
    {
        Zoom::setFixedHeight(this, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QPen pen(AppTheme::hitlSeparatorColor(this));
        pen.setWidthF(0.5);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }
};

} // namespace

ChatInterruptCard::ChatInterruptCard(const QString& text, QString interruptId, Action action, QWidget* parent)
    : QWidget(parent)
    , _interruptId(std::move(interruptId))
    , _action(std::move(action))
{
    setObjectName(QStringLiteral("chatInterruptCard"));
    auto* outer = new QVBoxLayout(this);
    Zoom::setMargins(this, outer, 0, 0, 0, 12);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    Zoom::setMargins(column, layout, 2, 2, 2, 0);
    layout->setSpacing(0);
    auto* header = new KitLabel(QStringLiteral("APPROVAL NEEDED"), TextSpec { 12, 600, 1.2, 1.3 },
        ink(&AppTheme::hitlHeaderColor), column);
    header->setObjectName(QStringLiteral("approvalHeader"));
    layout->addWidget(header);
    Zoom::addSpacing(column, layout, 12);
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        auto* markdown = new UnifiedMarkdownWidget(trimmed, MarkdownWidgetVariant::conversation, column);
        markdown->setObjectName(QStringLiteral("interruptText"));
        layout->addWidget(markdown);
    }
    Zoom::addSpacing(column, layout, 14);
    layout->addWidget(new PlainCardSeparator(column));
    Zoom::addSpacing(column, layout, 14);
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(column, row, 10);
    auto* approve = new CleanButton(QStringLiteral("Approve"), CleanButtonVariant::primary, column);
    approve->setObjectName(QStringLiteral("approveButton"));
    auto* decline = new CleanButton(QStringLiteral("Decline"), CleanButtonVariant::outline, column);
    decline->setObjectName(QStringLiteral("declineButton"));
    for (CleanButton* button : { approve, decline }) {
        Zoom::setFixedHeight(button, 40);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(button, 1);
    }
    connect(approve, &CleanButton::activated, this, &ChatInterruptCard::handleApprove);
    connect(decline, &CleanButton::activated, this, &ChatInterruptCard::handleDecline);
    layout->addLayout(row);
    outer->addWidget(new ElegantHitlCard(column, this));
}

void ChatInterruptCard::handleApprove()
{
    if (_action)
        _action(_interruptId, QStringLiteral("APPROVE"));
}

void ChatInterruptCard::handleDecline()
{
    if (_action)
        _action(_interruptId, QStringLiteral("REJECT"));
}
