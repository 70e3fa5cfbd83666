#include "ui/approvals/multi_item_card.h"

#include "ui/approvals/proposal_payload.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class MultiItemRule : public QWidget {
public:
    explicit MultiItemRule(QWidget* parent)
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

// Decision pills a size below the submit button.
constexpr CleanButtonStyle multiItemPillStyle { KitInsets::symmetric(14, 7), 16,
    TextSpec { 13, 500, 0.2, 1.2 } };

QString itemIdOf(const Json& item)
{
    return proposal_payload::text(item, "id").value_or(QString());
}

} // namespace

MultiItemHitlCard::MultiItemHitlCard(QString interruptId, QList<Json> items, QString header,
    std::optional<Json> ruleContext, Submit submit, QWidget* parent)
    : QWidget(parent)
    , _interruptId(std::move(interruptId))
    , _items(std::move(items))
    , _header(std::move(header))
    , _ruleContext(std::move(ruleContext))
    , _submit(std::move(submit))
{
    setObjectName(QStringLiteral("multiItemHitlCard"));
    for (const Json& item : _items) {
        const QString id = itemIdOf(item);
        if (_decisions.contains(id))
            continue;
        _order << id;
        _decisions.insert(id, proposal_payload::text(item, "defaultAction"));
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    auto* surface = new ElegantHitlCard(new QWidget, this);
    _column = new QVBoxLayout(surface->child());
    _column->setContentsMargins(2, 2, 2, 0);
    outer->addWidget(surface);
    rebuild();
}

void MultiItemHitlCard::setDecision(const QString& itemId, const QString& decision)
{
    _decisions[itemId] = decision;
    rebuild();
}

void MultiItemHitlCard::setBlanket(const QString& decision)
{
    for (const QString& id : _order)
        _decisions[id] = decision;
    rebuild();
}

void MultiItemHitlCard::setFeedback(const QString& itemId, const QString& text)
{
    _feedback[itemId] = text;
}

bool MultiItemHitlCard::allDecided() const
{
    for (const QString& id : _order) {
        if (!_decisions.value(id))
            return false;
    }
    return true;
}

QString MultiItemHitlCard::replyText() const
{
    Json decisions = Json::object();
    for (const QString& id : _order) {
        const std::optional<QString> decision = _decisions.value(id);
        if (!decision)
            continue;
        Json entry = { { "decision", json::toStd(*decision) } };
        const QString feedback = _feedback.value(id).trimmed();
        if (*decision == QLatin1String("rework") && !feedback.isEmpty())
            entry["feedback"] = json::toStd(feedback);
        decisions[json::toStd(id)] = std::move(entry);
    }
    const Json reply = { { "type", "multi_item_decisions" }, { "decisions", std::move(decisions) } };
    return QString::fromUtf8(json::dump(reply));
}

void MultiItemHitlCard::submit()
{
    if (allDecided() && _submit)
        _submit(_interruptId, replyText());
}

void MultiItemHitlCard::rebuild()
{
    if (_body) {
        _column->removeWidget(_body);
        _body->hide();
        _body->setParent(nullptr);
        _body->deleteLater();
    }
    _body = new QWidget;
    auto* layout = new QVBoxLayout(_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const int count = int(_items.size());
    auto* header = new KitLabel(QStringLiteral("APPROVAL NEEDED  ·  %1 %2")
                                    .arg(count)
                                    .arg(count == 1 ? QStringLiteral("ITEM") : QStringLiteral("ITEMS")),
        TextSpec { 12, 600, 1.2, 1.3 }, ink(&AppTheme::hitlHeaderColor), _body);
    header->setObjectName(QStringLiteral("approvalHeader"));
    layout->addWidget(header);
    if (_ruleContext) {
        if (const std::optional<QString> name = proposal_payload::text(*_ruleContext, "name")) {
            layout->addSpacing(6);
            layout->addWidget(new KitLabel(QStringLiteral("From rule: ") + *name, KitText::small.withSize(11),
                ink(&AppTheme::txtTertiary), _body));
        }
    }
    if (!_header.trimmed().isEmpty()) {
        layout->addSpacing(10);
        layout->addWidget(
            new UnifiedMarkdownWidget(_header.trimmed(), MarkdownWidgetVariant::conversation, _body));
    }
    if (count >= 2) {
        layout->addSpacing(10);
        auto* blanket = new QHBoxLayout;
        blanket->setSpacing(8);
        auto* all = new CleanButton(
            QStringLiteral("Approve all"), CleanButtonVariant::primary, _body, multiItemPillStyle);
        all->setObjectName(QStringLiteral("approveAll"));
        auto* none = new CleanButton(
            QStringLiteral("Decline all"), CleanButtonVariant::secondary, _body, multiItemPillStyle);
        none->setObjectName(QStringLiteral("declineAll"));
        connect(all, &CleanButton::activated, this, [this] { setBlanket(QStringLiteral("approve")); });
        connect(none, &CleanButton::activated, this, [this] { setBlanket(QStringLiteral("reject")); });
        blanket->addWidget(all);
        blanket->addWidget(none);
        blanket->addStretch(1);
        layout->addLayout(blanket);
    }
    layout->addSpacing(12);
    layout->addWidget(new MultiItemRule(_body));
    for (int i = 0; i < count; ++i) {
        const Json& item = _items[i];
        const QString id = itemIdOf(item);
        layout->addSpacing(12);
        const QString summary = proposal_payload::text(item, "summary").value_or(QString());
        auto* title = new QHBoxLayout;
        title->setSpacing(6);
        title->addWidget(new KitLabel(QStringLiteral("%1.").arg(i + 1),
                             KitText::small.withSize(13).withWeight(500), ink(&AppTheme::txtTertiary), _body),
            0, Qt::AlignTop);
        title->addWidget(new KitLabel(summary.isEmpty() ? QStringLiteral("(no summary)") : summary,
                             KitText::small.withSize(13).withWeight(500), ink(&AppTheme::txtPrimary), _body),
            1);
        layout->addLayout(title);
        if (const std::optional<QString> detail = proposal_payload::text(item, "detail");
            detail && !detail->trimmed().isEmpty()) {
            layout->addSpacing(4);
            layout->addWidget(
                new KitLabel(detail->trimmed(), KitText::small, ink(&AppTheme::txtSecondary), _body));
        }
        layout->addSpacing(8);
        auto* pills = new QHBoxLayout;
        pills->setSpacing(8);
        const std::optional<QString> decision = _decisions.value(id);
        const struct {
            const char* value;
            const char* label;
        } choices[] = { { "approve", "Approve" }, { "reject", "Decline" }, { "rework", "Rework" } };
        for (const auto& choice : choices) {
            const bool picked = decision == QLatin1String(choice.value);
            auto* pill = new CleanButton(QString::fromLatin1(choice.label),
                picked ? CleanButtonVariant::primary : CleanButtonVariant::outline, _body,
                multiItemPillStyle);
            pill->setObjectName(QStringLiteral("decision_%1_%2").arg(i).arg(QLatin1String(choice.value)));
            const QString value = QString::fromLatin1(choice.value);
            connect(pill, &CleanButton::activated, this, [this, id, value] { setDecision(id, value); });
            pills->addWidget(pill);
        }
        pills->addStretch(1);
        layout->addLayout(pills);
        if (decision == QLatin1String("rework")) {
            layout->addSpacing(8);
            auto* feedback = new ElegantTextField(_body);
            feedback->setObjectName(QStringLiteral("feedback_%1").arg(i));
            feedback->setHint(QStringLiteral("What should change about this action? (optional)"));
            feedback->setKeyboard(ElegantTextField::Keyboard::multiline);
            feedback->setLines(1, 2);
            feedback->setMaxLength(500);
            feedback->setText(_feedback.value(id));
            connect(feedback, &ElegantTextField::textChanged, this,
                [this, id](const QString& text) { _feedback[id] = text; });
            layout->addWidget(feedback);
        }
    }
    layout->addSpacing(12);
    layout->addWidget(new MultiItemRule(_body));
    layout->addSpacing(12);
    auto* submitRow = new QHBoxLayout;
    submitRow->addStretch(1);
    auto* submitButton
        = new CleanButton(QStringLiteral("Submit decisions"), CleanButtonVariant::primary, _body);
    submitButton->setObjectName(QStringLiteral("submitDecisions"));
    submitButton->setFixedHeight(40);
    submitButton->setEnabled(allDecided());
    connect(submitButton, &CleanButton::activated, this, &MultiItemHitlCard::submit);
    submitRow->addWidget(submitButton);
    layout->addLayout(submitRow);
    _column->addWidget(_body);
    _body->show();
}
