#include "ui/approvals/chat_interrupt_card.h"

#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class PlainCardSeparator : public QWidget {
public:
    explicit PlainCardSeparator(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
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
    outer->setContentsMargins(0, 0, 0, 12);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(0);
    auto* header = new KitLabel(QStringLiteral("APPROVAL NEEDED"), TextSpec { 12, 600, 1.2, 1.3 },
        ink(&AppTheme::hitlHeaderColor), column);
    header->setObjectName(QStringLiteral("approvalHeader"));
    layout->addWidget(header);
    layout->addSpacing(12);
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        auto* markdown = new UnifiedMarkdownWidget(trimmed, MarkdownWidgetVariant::conversation, column);
        markdown->setObjectName(QStringLiteral("interruptText"));
        layout->addWidget(markdown);
    }
    layout->addSpacing(14);
    layout->addWidget(new PlainCardSeparator(column));
    layout->addSpacing(14);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* approve = new CleanButton(QStringLiteral("Approve"), CleanButtonVariant::primary, column);
    approve->setObjectName(QStringLiteral("approveButton"));
    auto* decline = new CleanButton(QStringLiteral("Decline"), CleanButtonVariant::outline, column);
    decline->setObjectName(QStringLiteral("declineButton"));
    for (CleanButton* button : { approve, decline }) {
        button->setFixedHeight(40);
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
