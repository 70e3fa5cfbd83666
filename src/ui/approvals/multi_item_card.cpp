#include "ui/approvals/multi_item_card.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "net/error_translator.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/chat_cards/artifact_panel_port.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/toast.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_presence.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

class MultiItemRule : public QWidget {
public:
    explicit MultiItemRule(QWidget* parent)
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

// Decision pills a size below the submit button.
constexpr CleanButtonStyle multiItemPillStyle { KitInsets::symmetric(14, 7), 16,
    TextSpec { 13, 500, 0.2, 1.2 } };

QString itemIdOf(const Json& item)
{
    return proposal_payload::text(item, "id").value_or(QString());
}

// The map elements of an item payload's "posts".
QList<Json> postsOf(const Json& item)
{
    QList<Json> posts;
    const Json* payload = json::find(item, "payload");
    if (!payload || !payload->is_object())
        return posts;
    const Json* list = json::find(*payload, "posts");
    if (!list || !list->is_array())
        return posts;
    for (const Json& post : *list) {
        if (post.is_object())
            posts.append(post);
    }
    return posts;
}

// The shaded box an item's details open into.
class MultiItemDetailBox : public QWidget {
public:
    explicit MultiItemDetailBox(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("itemDetails"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withAlpha(AppTheme::txtPrimary(this), 0.04));
        painter.drawRoundedRect(rect(), 6, 6);
    }
};

// The tinted row above the items that opens the whole review file.
class ReviewFileBanner : public QWidget {
public:
    explicit ReviewFileBanner(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("reviewFileBanner"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.08));
        painter.drawRoundedRect(rect(), 8, 8);
    }
};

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
    openReviewFile = [](ArtifactOpenRequest request) -> QCoro::Task<> {
        PanelOpenRequest open;
        open.url = request.url;
        open.title = request.title.value_or(QString());
        if (request.formatHint)
            open.formatHint = document_format::name(*request.formatHint);
        co_await ArtifactPanelPort::instance().openFromUrl(std::move(open));
    };
    setObjectName(QStringLiteral("multiItemHitlCard"));
    for (const Json& item : _items) {
        const QString id = itemIdOf(item);
        if (_decisions.contains(id))
            continue;
        _order << id;
        _decisions.insert(id, proposal_payload::text(item, "defaultAction"));
    }
    auto* outer = new QVBoxLayout(this);
    Zoom::setMargins(this, outer, 0, 0, 0, 12);
    auto* surface = new ElegantHitlCard(new QWidget, this);
    _column = new QVBoxLayout(surface->child());
    Zoom::setMargins(this, _column, 2, 2, 2, 0);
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

void MultiItemHitlCard::toggleExpanded(const QString& itemId)
{
    if (!_expandedIds.remove(itemId))
        _expandedIds.insert(itemId);
    rebuild();
}

qint64 MultiItemHitlCard::computeTotalActions() const
{
    qint64 total = 0;
    for (const Json& item : _items) {
        const Json* payload = json::find(item, "payload");
        if (!payload || !payload->is_object()) {
            total += 1;
            continue;
        }
        const Json* count = json::find(*payload, "count");
        const Json* posts = json::find(*payload, "posts");
        if (count && count->is_number_integer())
            total += count->get<qint64>();
        else if (count && count->is_number())
            total += qint64(count->get<double>());
        else if (posts && posts->is_array())
            total += qint64(posts->size());
        else
            total += 1;
    }
    return total;
}

std::optional<QString> MultiItemHitlCard::findCsvUrl() const
{
    for (const Json& item : _items) {
        const Json* payload = json::find(item, "payload");
        if (!payload || !payload->is_object())
            continue;
        if (const std::optional<QString> url = proposal_payload::text(*payload, "csvUrl");
            url && !url->isEmpty())
            return url;
    }
    return std::nullopt;
}

bool MultiItemHitlCard::showsReviewBanner() const
{
    if (!_wideWindow || !findCsvUrl())
        return false;
    for (const Json& item : _items) {
        if (!postsOf(item).isEmpty())
            return true;
    }
    return false;
}

void MultiItemHitlCard::setWideWindow(bool wide)
{
    if (wide == _wideWindow)
        return;
    _wideWindow = wide;
    rebuild();
}

void MultiItemHitlCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QWidget* top = window();
    if (top && top != this && top != _watchedWindow) {
        if (_watchedWindow)
            _watchedWindow->removeEventFilter(this);
        _watchedWindow = top;
        top->installEventFilter(this);
        setWideWindow(layout_breakpoint::isExpanded(this));
    }
}

bool MultiItemHitlCard::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == ZoomScope::changeEventType() && _watchedWindow)
        setWideWindow(layout_breakpoint::isExpanded(this));
    return handled;
}

bool MultiItemHitlCard::eventFilter(QObject* watched, QEvent* event)
{
    // The form follows the logical width the card is shown in: the window's,
    // or inside the zoomed pane the pane's over the zoom.
    if (watched == _watchedWindow && event->type() == QEvent::Resize)
        setWideWindow(layout_breakpoint::isExpanded(this));
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> MultiItemHitlCard::openCsvInPanel(QString url)
{
    QPointer<MultiItemHitlCard> self(this);
    const int generation = ArtifactPanelPort::instance().generation();
    ArtifactOpenRequest request;
    request.url = url;
    request.title = QStringLiteral("Broadcast review");
    request.formatHint = DocumentFormat::csv;
    std::optional<QString> failure;
    std::optional<QString> shown;
    try {
        co_await openReviewFile(std::move(request));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
        shown = friendlyErrorMessage(error);
        debugPrint(QStringLiteral("[MultiItemHitlCard] _openCsvInPanel failed: ")
            + QString::fromUtf8(typeid(error).name()) + QStringLiteral(": ") + *failure);
    }
    if (!failure)
        co_return;
    ArtifactPanelPort::instance().closeIfStillOnGeneration(generation);
    if (self)
        showError(self, QStringLiteral("Could not open the review file"), *shown);
}

QWidget* MultiItemHitlCard::postsList(const QList<Json>& posts, QWidget* parent) const
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("postsList"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, column, 8);
    // With the banner on show, the full review is one tap away: two posts
    // are enough here.
    const qsizetype shown = showsReviewBanner() && posts.size() > 2 ? 2 : posts.size();
    const qsizetype leftOut = posts.size() - shown;
    for (qsizetype i = 0; i < shown; ++i) {
        const Json& post = posts[i];
        const QString name = proposal_payload::text(post, "name").value_or(QString());
        const QString handle = proposal_payload::text(post, "handle").value_or(QString());
        const QString text = proposal_payload::text(post, "text").value_or(QString());
        if (!name.isEmpty() || !handle.isEmpty()) {
            auto* who = new QHBoxLayout;
            Zoom::setSpacing(box, who, 6);
            if (!name.isEmpty())
                who->addWidget(
                    new KitLabel(name, KitText::small.withWeight(600), ink(&AppTheme::txtPrimary), box));
            if (!handle.isEmpty())
                who->addWidget(new KitLabel(
                    QStringLiteral("@") + handle, KitText::small, ink(&AppTheme::txtTertiary), box));
            who->addStretch(1);
            column->addLayout(who);
        }
        if (!text.isEmpty()) {
            // A post's text can be selected and copied.
            auto* body = new QLabel(text, box);
            body->setObjectName(QStringLiteral("postText"));
            body->setWordWrap(true);
            body->setTextFormat(Qt::PlainText);
            body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            body->setFont(KitPaint::font(box, KitText::small));
            followThemeInk(body, &AppTheme::txtSecondary);
            column->addWidget(body);
        }
        if (i + 1 < shown || leftOut > 0)
            column->addWidget(new MultiItemRule(box));
    }
    if (leftOut > 0) {
        auto* more = new KitLabel(QStringLiteral("+ %1 more, see full review above").arg(leftOut),
            KitText::small, ink(&AppTheme::txtTertiary), box);
        more->setObjectName(QStringLiteral("morePosts"));
        column->addWidget(more);
    }
    return box;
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
            Zoom::addSpacing(_body, layout, 6);
            layout->addWidget(new KitLabel(QStringLiteral("From rule: ") + *name, KitText::small.withSize(11),
                ink(&AppTheme::txtTertiary), _body));
        }
    }
    if (!_header.trimmed().isEmpty()) {
        Zoom::addSpacing(_body, layout, 10);
        layout->addWidget(
            new UnifiedMarkdownWidget(_header.trimmed(), MarkdownWidgetVariant::conversation, _body));
    }
    if (count >= 2) {
        Zoom::addSpacing(_body, layout, 10);
        auto* blanket = new QHBoxLayout;
        Zoom::setSpacing(_body, blanket, 8);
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
    if (showsReviewBanner()) {
        const qint64 total = computeTotalActions();
        Zoom::addSpacing(_body, layout, 12);
        auto* banner = new ReviewFileBanner(_body);
        auto* row = new QHBoxLayout(banner);
        Zoom::setMargins(banner, row, 12, 10, 12, 10);
        Zoom::setSpacing(banner, row, 8);
        row->addWidget(new KitLabel(QStringLiteral("▤"), KitText::small, fixedInk(AppTheme::accent), banner));
        auto* text = new KitLabel(QStringLiteral("%1 posts ready for your review").arg(total), KitText::small,
            ink(&AppTheme::txtPrimary), banner);
        text->setObjectName(QStringLiteral("reviewBannerText"));
        row->addWidget(text, 1);
        auto* link = new TextLinkButton(QStringLiteral("Review all %1 posts").arg(total), banner, 13);
        link->setObjectName(QStringLiteral("reviewAllLink"));
        const QString url = findCsvUrl().value_or(QString());
        connect(link, &TextLinkButton::activated, this, [this, url] { runDetached(openCsvInPanel(url)); });
        row->addWidget(link);
        layout->addWidget(banner);
    }
    Zoom::addSpacing(_body, layout, 12);
    layout->addWidget(new MultiItemRule(_body));
    for (int i = 0; i < count; ++i) {
        const Json& item = _items[i];
        const QString id = itemIdOf(item);
        Zoom::addSpacing(_body, layout, 12);
        const QString summary = proposal_payload::text(item, "summary").value_or(QString());
        auto* title = new QHBoxLayout;
        Zoom::setSpacing(_body, title, 6);
        title->addWidget(new KitLabel(QStringLiteral("%1.").arg(i + 1),
                             KitText::small.withSize(13).withWeight(500), ink(&AppTheme::txtTertiary), _body),
            0, Qt::AlignTop);
        title->addWidget(new KitLabel(summary.isEmpty() ? QStringLiteral("(no summary)") : summary,
                             KitText::small.withSize(13).withWeight(500), ink(&AppTheme::txtPrimary), _body),
            1);
        layout->addLayout(title);
        const QList<Json> posts = postsOf(item);
        const QString detail = proposal_payload::text(item, "detail").value_or(QString()).trimmed();
        const Json* payload = json::find(item, "payload");
        if (!posts.isEmpty()) {
            Zoom::addSpacing(_body, layout, 8);
            auto* heading
                = new KitLabel(QStringLiteral("%1 %2 to send")
                                   .arg(posts.size())
                                   .arg(posts.size() == 1 ? QStringLiteral("post") : QStringLiteral("posts")),
                    KitText::small.withWeight(500), ink(&AppTheme::txtPrimary));
            auto* accordion = new ElegantAccordion(heading, postsList(posts, nullptr), isExpanded(id), _body);
            accordion->setObjectName(QStringLiteral("posts_%1").arg(i));
            connect(accordion, &ElegantAccordion::expansionChanged, this, [this, id](bool open) {
                if (open)
                    _expandedIds.insert(id);
                else
                    _expandedIds.remove(id);
            });
            layout->addWidget(accordion);
        } else if (!detail.isEmpty() || (payload && !payload->is_null())) {
            Zoom::addSpacing(_body, layout, 4);
            auto* toggle = new TextLinkButton(
                isExpanded(id) ? QStringLiteral("Hide details") : QStringLiteral("Show details"), _body);
            toggle->setObjectName(QStringLiteral("details_%1").arg(i));
            connect(toggle, &TextLinkButton::activated, this, [this, id] { toggleExpanded(id); });
            layout->addWidget(toggle, 0, Qt::AlignLeft);
            if (isExpanded(id)) {
                Zoom::addSpacing(_body, layout, 4);
                auto* shade = new MultiItemDetailBox(_body);
                auto* inner = new QVBoxLayout(shade);
                Zoom::setMargins(shade, inner, 12, 10, 12, 10);
                if (!detail.isEmpty()) {
                    inner->addWidget(
                        new UnifiedMarkdownWidget(detail, MarkdownWidgetVariant::standard, shade));
                } else {
                    TextSpec monospace = KitText::small.withSize(10);
                    monospace.mono = true;
                    auto* dump = new KitLabel(QString::fromStdString(payload->dump(2)), monospace,
                        ink(&AppTheme::txtSecondary), shade);
                    dump->setObjectName(QStringLiteral("payloadDump"));
                    inner->addWidget(dump);
                }
                layout->addWidget(shade);
            }
        }
        Zoom::addSpacing(_body, layout, 8);
        auto* pills = new QHBoxLayout;
        Zoom::setSpacing(_body, pills, 8);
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
            Zoom::addSpacing(_body, layout, 8);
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
    Zoom::addSpacing(_body, layout, 12);
    layout->addWidget(new MultiItemRule(_body));
    Zoom::addSpacing(_body, layout, 12);
    auto* submitRow = new QHBoxLayout;
    submitRow->addStretch(1);
    auto* submitButton
        = new CleanButton(QStringLiteral("Submit decisions"), CleanButtonVariant::primary, _body);
    submitButton->setObjectName(QStringLiteral("submitDecisions"));
    Zoom::setFixedHeight(submitButton, 40);
    submitButton->setEnabled(allDecided());
    connect(submitButton, &CleanButton::activated, this, &MultiItemHitlCard::submit);
    submitRow->addWidget(submitButton);
    layout->addLayout(submitRow);
    _column->addWidget(_body);
    _body->show();
}
