// proposal_gallery [--dark] [--screenshot FILE] [--width W] [--part N]: the
// proposal and prerequisite cards on one page, fed by the stand-in's sample
// interrupts (one per keyword); with --screenshot the page is rendered into
// FILE and the program quits. --part picks one of three pages (0: all),
// --only one keyword's card.

#include "data/chat/message.h"
#include "proposal_interrupts.h"
#include "ui/approvals/approval_card.h"
#include "ui/approvals/interrupt_card_factory.h"
#include "ui/kit/kit_label.h"
#include "ui/proposal_cards/proposal_cards.h"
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

class ProposalPageGround : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::bg(this));
    }
};

Message demoInterrupt(const QString& keyword, int index)
{
    const QString id = QStringLiteral("demo-proposal-%1").arg(index);
    const Json interrupt = *proposal_interrupts::interruptFor(keyword, id);
    Message message;
    message.id = id;
    message.interruptId = id;
    message.conversationId = QStringLiteral("demo");
    message.messageType = QStringLiteral("interrupt");
    message.content = proposal_interrupts::interruptTextFor(interrupt);
    message.metadata = Message::shareMetadata(interrupt);
    return message;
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
    const QCommandLineOption part(QStringLiteral("part"), QStringLiteral("Page 1, 2 or 3 (0: all)."),
        QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption only(QStringLiteral("only"),
        QStringLiteral("Show only the card of one keyword."), QStringLiteral("keyword"));
    parser.addOptions({ dark, shot, width, part, only });
    parser.process(app);
    ThemeController::instance().setDark(parser.isSet(dark), false);
    proposal_cards::registerPayloadKinds();

    const QList<QStringList> pages = {
        { QStringLiteral("connect"), QStringLiteral("adapter"), QStringLiteral("new subject"),
            QStringLiteral("project"), QStringLiteral("projects") },
        { QStringLiteral("image"), QStringLiteral("images"), QStringLiteral("video") },
        { QStringLiteral("document"), QStringLiteral("deck"), QStringLiteral("deck edit"),
            QStringLiteral("manuscript"), QStringLiteral("story"), QStringLiteral("broadcast"),
            QStringLiteral("one post") },
    };
    const int chosen = parser.value(part).toInt();
    auto* page = new ProposalPageGround;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(8);
    int index = 0;
    for (int p = 0; p < pages.size(); ++p) {
        for (const QString& keyword : pages[p]) {
            ++index;
            if ((chosen != 0 && chosen != p + 1) || (parser.isSet(only) && parser.value(only) != keyword))
                continue;
            column->addSpacing(12);
            column->addWidget(
                new KitLabel(keyword.toUpper(), KitText::overline, ink(&AppTheme::txtTertiary), page));
            column->addWidget(approvals::createInterruptCard(demoInterrupt(keyword, index), nullptr, page));
        }
    }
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
