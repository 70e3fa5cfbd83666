// approval_gallery [--dark] [--screenshot FILE] [--width W]: the approval
// cards of the chat on one page, fed by sample interrupts; with --screenshot
// the page is rendered into FILE and the program quits.

#include "data/chat/message.h"
#include "ui/approvals/approval_card.h"
#include "ui/approvals/interrupt_card_factory.h"
#include "ui/approvals/proposal_card.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/scroll_bar_style.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class ApprovalPageGround : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::bg(this));
    }
};

Message sampleInterrupt(const char* id, const QString& text, const Json& metadata)
{
    Message message;
    message.id = QString::fromLatin1(id);
    message.interruptId = QStringLiteral("demo-") + QString::fromLatin1(id);
    message.messageType = QStringLiteral("interrupt");
    message.content = text;
    Json map = metadata;
    map["type"] = "interrupt";
    map["interruptStatus"] = "PENDING";
    message.metadata = Message::shareMetadata(map);
    return message;
}

Json sampleGoal(bool update)
{
    Json spec = { { "name", "168 eggs per bird this FY" }, { "anchorSubjectId", "flock" },
        { "metricName", "Eggs per bird" }, { "metricUnit", "eggs" },
        { "metricDirection", "higher_is_better" }, { "targetKind", "numeric" }, { "targetValue", 168 },
        { "horizonKind", "window" },
        { "horizonStart", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString() },
        { "horizonEnd", "2026-12-31T00:00:00Z" } };
    if (update)
        spec["updatesGoalId"] = "g-1";
    return Json { { "spec", spec }, { "existingGoalName", "Eggs per bird" } };
}

Json sampleStream(const char* name, const char* provider, const char* source, int cadence)
{
    return Json { { "spec",
        { { "name", name }, { "provider", provider }, { "source", source }, { "kind", "POLL" },
            { "cadenceMinutes", cadence }, { "tags", Json::array() } } } };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    QApplication::setStyle(new ScrollBarStyle);
    QCommandLineParser parser;
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Start in the dark theme."));
    const QCommandLineOption shot(
        QStringLiteral("screenshot"), QStringLiteral("Render into a PNG and quit."), QStringLiteral("file"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Page width."),
        QStringLiteral("pixels"), QStringLiteral("720"));
    parser.addOptions({ dark, shot, width });
    parser.process(app);
    ThemeController::instance().setDark(parser.isSet(dark), false);

    auto* page = new ApprovalPageGround;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(8);
    const auto section = [&](const QString& title) {
        column->addSpacing(12);
        column->addWidget(new KitLabel(title, KitText::overline, ink(&AppTheme::txtTertiary), page));
    };

    section(QStringLiteral("Goal proposal"));
    column->addWidget(approvals::createInterruptCard(
        sampleInterrupt(
            "g1", {}, { { "payloadKind", "goal-proposal-v1" }, { "payload", sampleGoal(false) } }),
        nullptr, page));
    section(QStringLiteral("Goal update, in edit mode"));
    const Message update = sampleInterrupt("g2", {},
        { { "payloadKind", "goal-proposal-v1" }, { "payload", Json::array({ sampleGoal(true) }) } });
    auto* editing = approvals::createInterruptCard(update, nullptr, page);
    if (auto* card = editing->findChild<ProposalCard*>())
        card->setEditing(true);
    if (auto* hitl = qobject_cast<HitlInterruptCard*>(editing)) {
        hitl->setNoteOpen(true);
        hitl->setNoteText(QStringLiteral("Keep the target modest for the first quarter."));
    }
    column->addWidget(editing);
    section(QStringLiteral("Input stream proposal"));
    column->addWidget(approvals::createInterruptCard(
        sampleInterrupt("s1", {},
            { { "payloadKind", "input-stream-proposal-v1" },
                { "payload", sampleStream("Rival farm videos", "youtube", "@rivalfarm", 120) } }),
        nullptr, page));
    section(QStringLiteral("Batch of input streams"));
    column->addWidget(approvals::createInterruptCard(
        sampleInterrupt("s2", {},
            { { "payloadKind", "input-stream-proposal-v1" },
                { "payload",
                    Json::array({ sampleStream("Rival farm videos", "youtube", "@rivalfarm", 120),
                        sampleStream("Feed prices", "news", "", 1440),
                        sampleStream("Egg market chatter", "reddit", "r/poultry", 90) }) } }),
        nullptr, page));
    section(QStringLiteral("Standing rule proposal"));
    column->addWidget(approvals::createInterruptCard(
        sampleInterrupt("r1", {},
            { { "payloadKind", "mandate-proposal-v1" },
                { "payload",
                    { { "spec",
                        { { "name", "Flag refund requests" },
                            { "condition", "A customer asks for a refund in the inbox" },
                            { "action", "Draft a reply and tell me" }, { "boundTo", { "Inbox", "WhatsApp" } },
                            { "actionType", "DRAFT" }, { "priority", "HIGH" },
                            { "requiresApproval", true } } } } } }),
        nullptr, page));
    section(QStringLiteral("Multi-item interrupt"));
    column->addWidget(approvals::createInterruptCard(
        sampleInterrupt("mi", QStringLiteral("Your refund rule lined up two actions."),
            { { "items",
                  Json::array(
                      { { { "id", "a" }, { "summary", "Reply to Asha about her refund" },
                            { "detail", "Offer store credit first." }, { "defaultAction", "approve" } },
                          { { "id", "b" }, { "summary", "Escalate the duplicate charge" },
                              { "defaultAction", "rework" } } }) },
                { "mandateContext", { { "name", "Flag refund requests" } } } }),
        nullptr, page));
    section(QStringLiteral("Plain interrupt"));
    column->addWidget(approvals::createInterruptCard(
        sampleInterrupt(
            "p1", QStringLiteral("Shall I send the **weekly summary** to the whole team?"), Json::object()),
        nullptr, page));
    section(QStringLiteral("Kind without a renderer"));
    column->addWidget(approvals::createInterruptCard(
        sampleInterrupt("u1", {}, { { "payloadKind", "video-proposal-v1" } }), nullptr, page));
    column->addStretch(1);

    QScrollArea window;
    window.setWidgetResizable(true);
    window.setWidget(page);
    window.resize(parser.value(width).toInt() + 20, 1000);
    window.show();
    if (parser.isSet(shot)) {
        QTimer::singleShot(800, &window, [&] {
            const int w = parser.value(width).toInt();
            page->setFixedWidth(w);
            page->adjustSize();
            const int h = page->heightForWidth(w) > 0 ? page->heightForWidth(w) : page->sizeHint().height();
            page->resize(w, h);
            QApplication::processEvents();
            const QImage image = page->grab().toImage();
            QApplication::exit(image.save(parser.value(shot)) ? 0 : 1);
        });
    }
    return app.exec();
}
