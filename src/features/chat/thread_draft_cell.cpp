#include "features/chat/thread_draft_cell.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString draftOf(const PendingActionSnapshot& snapshot)
{
    try {
        return snapshot.draftText().value_or(QString());
    } catch (const std::exception&) {
        return {};
    }
}

QString headingOf(const PendingActionSnapshot& snapshot)
{
    try {
        return QStringLiteral("Draft reply to ") + snapshot.recipientDisplay().trimmed()
            + QStringLiteral(" on ") + snapshot.channelDisplay();
    } catch (const std::exception&) {
        return QStringLiteral("Draft reply");
    }
}

} // namespace

QString ThreadDraftCell::outcomeText(const PendingActionSnapshot& snapshot)
{
    if (snapshot.sending)
        return QStringLiteral("Sending...");
    const QString& status = snapshot.status;
    if (status == QLatin1String("APPROVED"))
        return QStringLiteral("Sent");
    if (status == QLatin1String("REJECTED"))
        return QStringLiteral("Declined");
    if (status == QLatin1String("EXPIRED"))
        return QStringLiteral("Expired");
    if (status == QLatin1String("SUPERSEDED"))
        return QStringLiteral("Replaced by a newer draft");
    return status == QLatin1String("PENDING") ? QString() : status;
}

ThreadDraftCell::ThreadDraftCell(const HitlInterruptCell& cell, Act act, QWidget* parent)
    : QWidget(parent)
    , _dimmed(cell.dimmed)
{
    setObjectName(QStringLiteral("threadDraftCell"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (_dimmed) {
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.5);
        setGraphicsEffect(fade);
    }
    const PendingActionSnapshot& snapshot = cell.snapshot;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    column->addWidget(new KitLabel(headingOf(snapshot), KitText::small, ink(&AppTheme::txtSecondary), this));
    auto* draft = new KitLabel(draftOf(snapshot), KitText::body, ink(&AppTheme::txtPrimary), this);
    draft->setObjectName(QStringLiteral("threadDraftText"));
    column->addWidget(draft);
    const QString outcome = outcomeText(snapshot);
    const bool waiting = snapshot.status == QLatin1String("PENDING") && !snapshot.sending;
    if (!outcome.isEmpty()) {
        auto* line = new KitLabel(outcome, KitText::small, ink(&AppTheme::txtTertiary), this);
        line->setObjectName(QStringLiteral("threadDraftOutcome"));
        column->addWidget(line);
    }
    if (waiting) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* approve = new PrimaryButton(QStringLiteral("Approve & send"), this);
        approve->setObjectName(QStringLiteral("threadDraftApprove"));
        auto* decline = new TextActionButton(QStringLiteral("Decline"), this);
        decline->setObjectName(QStringLiteral("threadDraftDecline"));
        connect(approve, &PrimaryButton::activated, this, [act] { act(HitlAction::approve); });
        connect(decline, &TextActionButton::activated, this, [act] { act(HitlAction::reject); });
        approve->setEnabled(!cell.dimmed);
        decline->setEnabled(!cell.dimmed);
        row->addWidget(approve);
        row->addWidget(decline);
        row->addStretch(1);
        column->addLayout(row);
    }
}

int ThreadDraftCell::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void ThreadDraftCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = KitPaint::roundedRect(box, 14);
    painter.fillPath(shape, AppTheme::hitlCardBg(this));
    painter.setPen(QPen(AppTheme::hitlBorderColor(this), 0.5));
    painter.drawPath(shape);
}
