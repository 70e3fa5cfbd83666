#include "ui/proposal_cards/manuscript_edit_proposal.h"

#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/proposal_cards/card_controls.h"
#include "ui/proposal_cards/proposal_cards.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

KitIcon operationIcon(ManuscriptChangeOperation operation)
{
    switch (operation) {
    case ManuscriptChangeOperation::add:
        return KitIcon::plus;
    case ManuscriptChangeOperation::replace:
        return KitIcon::refresh;
    case ManuscriptChangeOperation::retitle:
        return KitIcon::pencil;
    case ManuscriptChangeOperation::remove:
        return KitIcon::trash;
    case ManuscriptChangeOperation::reorder:
        break;
    }
    return KitIcon::slidersHorizontal;
}

// The 28-pixel disc holding an operation's glyph.
class OperationGlyph : public QWidget {
public:
    OperationGlyph(ManuscriptChangeOperation operation, QWidget* parent)
        : QWidget(parent)
    {
        Zoom::setFixedSize(this, 28, 28);
        auto* layout = new QHBoxLayout(this);
        Zoom::setMargins(this, layout, 7, 7, 7, 7);
        layout->addWidget(new KitIconView(operationIcon(operation), 14, ink(&AppTheme::txtSecondary), this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::subtleOverlay(this, 0.06));
        painter.drawEllipse(rect());
    }
};

std::optional<ManuscriptEditProposalPayloadV1> parseManuscriptPayload(const Message& message)
{
    const QList<Json> entries = proposal_payload::entries(message);
    if (entries.isEmpty())
        return std::nullopt;
    try {
        return ManuscriptEditProposalPayloadV1::fromJson(entries.first());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QWidget* renderManuscriptBody(QWidget* parent, const Message& message, HitlPayloadController&)
{
    const std::optional<ManuscriptEditProposalPayloadV1> payload = parseManuscriptPayload(message);
    if (!payload)
        return card_controls::apology(
            QStringLiteral(
                "I drafted some chapter changes but couldn't load the details here. Please try again."),
            parent);
    return new ManuscriptEditProposalCard(*payload, parent);
}

} // namespace

namespace proposal_cards {

void registerManuscriptEditProposal(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderManuscriptBody;
    // The changes are approved as the server proposed them.
    entry.confirmEvent = [](const Message& message, HitlPayloadController&) -> ResumeEventPtr {
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
    };
    registry.registerKind(ChatPayloadKind::manuscriptEditProposalV1, std::move(entry));
}

} // namespace proposal_cards

ManuscriptEditProposalCard::ManuscriptEditProposalCard(
    const ManuscriptEditProposalPayloadV1& payload, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("manuscriptEditProposalCard"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    proposal_fields::FrameSpec frame;
    frame.headline = QStringLiteral("Update chapters in \"") + payload.documentTitle + QStringLiteral("\"?");
    frame.reasoning = payload.summary.value_or(QString()).trimmed();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("changeList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < payload.changes.size(); ++i) {
        if (i > 0)
            column->addWidget(new ElegantDivider(0.04, list));
        column->addWidget(new ManuscriptChangeRow(payload.changes[i], list));
    }
    const qsizetype count = payload.changes.size();
    frame.fields.append({ QStringLiteral("changes"),
        count == 1 ? QStringLiteral("1 change") : QString::number(count) + QStringLiteral(" changes"), {},
        list });
    box->addWidget(proposal_fields::buildFrame(std::move(frame), this));
}

ManuscriptChangeRow::ManuscriptChangeRow(const ManuscriptChangeV1& change, QWidget* parent)
    : QWidget(parent)
    , _hasPreview(!change.body.value_or(QString()).trimmed().isEmpty())
    , _body(change.body.value_or(QString()))
{
    setObjectName(QStringLiteral("manuscriptChangeRow"));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 0, 8, 0, 8);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(this, row, 8);
    row->addWidget(new OperationGlyph(change.operation, this), 0, Qt::AlignTop);
    row->addWidget(new KitLabel(change.summary, KitText::body, ink(&AppTheme::txtPrimary), this), 1);
    if (_hasPreview) {
        auto* chevron = new KitIconView(KitIcon::chevronDown, 16, ink(&AppTheme::txtTertiary), this);
        _chevron = chevron;
        row->addWidget(chevron, 0, Qt::AlignTop);
        setCursor(Qt::PointingHandCursor);
    }
    column->addLayout(row);
}

void ManuscriptChangeRow::toggle()
{
    if (!_hasPreview)
        return;
    _expanded = !_expanded;
    static_cast<KitIconView*>(_chevron)->setIcon(_expanded ? KitIcon::chevronUp : KitIcon::chevronDown);
    if (_expanded && !_preview) {
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("changePreview"));
        box->setAutoFillBackground(true);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, AppTheme::bgSecondary(this));
        box->setPalette(palette);
        auto* inner = new QVBoxLayout(box);
        Zoom::setMargins(box, inner, 12, 12, 12, 12);
        auto* markdown = new UnifiedMarkdownWidget(_body, MarkdownWidgetVariant::compact, box);
        markdown->setPadding({});
        inner->addWidget(markdown);
        auto* indent = new QHBoxLayout;
        Zoom::setMargins(this, indent, 36, 8, 0, 0);
        indent->addWidget(box);
        static_cast<QVBoxLayout*>(layout())->addLayout(indent);
        _preview = box;
    }
    if (_preview)
        _preview->setVisible(_expanded);
}

void ManuscriptChangeRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (_hasPreview && event->button() == Qt::LeftButton
        && !(_preview && _preview->geometry().contains(event->pos())))
        toggle();
    QWidget::mouseReleaseEvent(event);
}
