#include "data/core/help_catalog.h"
#include "features/help/help_hub_page.h"
#include "features/help/help_hub_view_model.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"
#include "test_environment.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_text_controller.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <set>

namespace {

struct Recorder {
    RecordingPresenter recorder;
    QStringList& shown = recorder.shown; // "<variant>:<title>"
    QStringList copied;
    QList<QUrl> opened;
    int requests = 0;

    HelpServices services(std::function<QCoro::Task<std::optional<QString>>()> pdf = {})
    {
        HelpServices s;
        recorder.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return RecordingPresenter::variantName(toast.variant) + QLatin1Char(':') + toast.title;
        };
        s.presenter = recorder.presenter();
        s.copyText = [this](const QString& text) { copied << text; };
        s.openExternal = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        s.invitePdf = [this, pdf]() -> QCoro::Task<std::optional<QString>> {
            ++requests;
            co_return co_await pdf();
        };
        return s;
    }
};

QCoro::Task<std::optional<QString>> answerLater(std::optional<QString> link)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(20);
    co_await timer;
    co_return link;
}

// "<group label>/<item title>" of every visible item, in display order.
QStringList shownItems(const HelpHubViewModel& model)
{
    QStringList out;
    for (const HelpRow& row : model.visibleRows()) {
        const QString group = help_topic::label(row.topic);
        if (row.kind == HelpRow::Kind::howTo)
            out << group + QLatin1Char('/') + help_catalog::howTos().at(row.index).title;
        else if (row.kind == HelpRow::Kind::prompt)
            out << group + QLatin1Char('/') + help_catalog::prompts().at(row.index).question;
    }
    return out;
}

int groupCount(const HelpHubViewModel& model)
{
    int n = 0;
    for (const HelpRow& row : model.visibleRows())
        n += row.kind == HelpRow::Kind::group ? 1 : 0;
    return n;
}

} // namespace

class TstHelp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startFromLocation_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("topic"); // "-": no query value
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("topicLabel");
        QTest::newRow("known topic") << "/profile/help"
                                     << "money" << int(HelpTypeFilter::all) << "Money & customers";
        QTest::newRow("unknown topic") << "/profile/help"
                                       << "cash" << int(HelpTypeFilter::all) << "All topics";
        QTest::newRow("no topic") << "/profile/help"
                                  << "-" << int(HelpTypeFilter::all) << "All topics";
        QTest::newRow("prompts") << "/profile/help/prompts"
                                 << "-" << int(HelpTypeFilter::prompts) << "All topics";
        QTest::newRow("how-tos") << "/profile/help/howtos"
                                 << "-" << int(HelpTypeFilter::howTos) << "All topics";
    }
    void startFromLocation()
    {
        QFETCH(QString, path);
        QFETCH(QString, topic);
        QFETCH(int, type);
        QFETCH(QString, topicLabel);
        const HelpHubStart start = HelpHubViewModel::startFor(
            path, topic == QLatin1String("-") ? std::nullopt : std::optional(topic));
        QCOMPARE(int(start.type), type);
        QCOMPARE(help_hub::topicLabel(start.topic), topicLabel);
    }

    // Type, topic and search over the whole catalogue.
    void filters_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("topic"); // -1: all topics
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("items");
        QTest::addColumn<QStringList>("mustShow");
        QTest::addColumn<QStringList>("mustHide");
        const QString dashboardInvoices
            = QStringLiteral("Dashboard/How do I put my unpaid invoices on my dashboard?");
        const QString zoho = QStringLiteral("Money & customers/Connecting Zoho Books and Razorpay");
        QTest::newRow("nothing set: every item, 17 groups")
            << int(HelpTypeFilter::all) << -1 << "" << 17 << 70
            << QStringList { QStringLiteral("Accounts/Connecting your accounts"), zoho } << QStringList {};
        QTest::newRow("later topic keeps the primary group")
            << int(HelpTypeFilter::all) << int(HelpTopic::money) << "" << 2 << 6
            << QStringList { dashboardInvoices, zoho } << QStringList {};
        QTest::newRow("accounts: both connecting guides")
            << int(HelpTypeFilter::all) << int(HelpTopic::accounts) << "" << 2 << 2
            << QStringList { QStringLiteral("Accounts/Connecting your accounts"), zoho } << QStringList {};
        QTest::newRow("prompts only")
            << int(HelpTypeFilter::prompts) << -1 << "" << 16 << 52 << QStringList {}
            << QStringList { QStringLiteral("Accounts/Connecting your accounts") };
        QTest::newRow("how-tos only") << int(HelpTypeFilter::howTos) << -1 << "" << 14 << 18
                                      << QStringList { zoho } << QStringList { dashboardInvoices };
        QTest::newRow("trimmed, case-insensitive")
            << int(HelpTypeFilter::all) << -1 << "  INVOICE  " << 4 << 6 << QStringList { dashboardInvoices }
            << QStringList {};
        QTest::newRow("a step text finds its how-to")
            << int(HelpTypeFilter::all) << -1 << "Open People, then Team" << 1 << 1
            << QStringList { QStringLiteral("Team & supporters/Managing your team") } << QStringList {};
        QTest::newRow("an example text finds its prompt")
            << int(HelpTypeFilter::all) << -1 << "hindi" << 1 << 1
            << QStringList { QStringLiteral(
                   "Things Vesk makes for you/How do I turn a script into a voice clip?") }
            << QStringList {};
        QTest::newRow("search inside a topic")
            << int(HelpTypeFilter::prompts) << int(HelpTopic::money) << "dashboard" << 1 << 1
            << QStringList { dashboardInvoices } << QStringList {};
        QTest::newRow("nothing matches")
            << int(HelpTypeFilter::all) << -1 << "zzzz" << 0 << 0 << QStringList {} << QStringList {};
    }
    void filters()
    {
        QFETCH(int, type);
        QFETCH(int, topic);
        QFETCH(QString, query);
        QFETCH(int, groups);
        QFETCH(int, items);
        QFETCH(QStringList, mustShow);
        QFETCH(QStringList, mustHide);
        Recorder r;
        HelpHubViewModel model(r.services());
        model.setType(HelpTypeFilter(type));
        model.setTopic(topic < 0 ? std::nullopt : std::optional(HelpTopic(topic)));
        model.setQuery(query);
        const QStringList shown = shownItems(model);
        QCOMPARE(groupCount(model), groups);
        QCOMPARE(shown.size(), items);
        for (const QString& item : mustShow)
            QVERIFY2(shown.contains(item), qPrintable(item));
        for (const QString& item : mustHide)
            QVERIFY2(!shown.contains(item), qPrintable(item));
    }

    void groupsListHowTosBeforePrompts()
    {
        Recorder r;
        HelpHubViewModel model(r.services());
        model.setTopic(HelpTopic::approvals);
        QCOMPARE(shownItems(model),
            (QStringList { QStringLiteral("Approvals/Approving what I draft for you"),
                QStringLiteral("Approvals/How do I let you send some things without asking first?") }));
        // Switching the type back to all brings the how-tos back.
        model.setType(HelpTypeFilter::prompts);
        QCOMPARE(shownItems(model).size(), 1);
        model.setType(HelpTypeFilter::all);
        QCOMPARE(shownItems(model).size(), 2);
    }

    void copyKeepsPlaceholders()
    {
        Recorder r;
        HelpHubViewModel model(r.services());
        const QString example = help_catalog::prompts().at(15).examples.at(1);
        model.copyExample(example);
        QCOMPARE(r.copied, QStringList { example });
        QVERIFY(r.copied.first().contains(QStringLiteral("<name>")));
        QCOMPARE(r.shown, QStringList { QStringLiteral("success:Copied. Paste it into chat with me.") });
    }

    // The invite PDF: one request at a time, and only a web link is opened.
    void invitePdf_data()
    {
        QTest::addColumn<QString>("link"); // "-": no link in the reply
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://files.example.org/pdf/1.pdf?sig=abc" << true;
        QTest::newRow("http") << "http://127.0.0.1:9999/invite.pdf" << true;
        QTest::newRow("no link") << "-" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("no host") << "https:///x.pdf" << false;
    }
    void invitePdf()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        Recorder r;
        const std::optional<QString> answer = link == QLatin1String("-") ? std::nullopt : std::optional(link);
        HelpHubViewModel model(r.services([answer] { return answerLater(answer); }));
        model.runAction(HelpActionKind::supporterPdf);
        QVERIFY(model.state().busy);
        model.runAction(HelpActionKind::supporterPdf);
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(r.requests, 1);
        QCOMPARE(r.opened.size(), opens ? 1 : 0);
        QCOMPARE(r.shown.first(), QStringLiteral("info:Preparing your invite PDF…"));
        QCOMPARE(r.shown.last(),
            opens ? QStringLiteral("success:Your invite PDF is ready to save or share.")
                  : QStringLiteral("error:I couldn't build your PDF just now. Please try again."));
        // Usable again.
        model.runAction(HelpActionKind::supporterPdf);
        QTRY_COMPARE(r.requests, 2);
    }

    void invitePdfFailures()
    {
        // The request fails on the host; a link that cannot be opened fails too.
        NetFixture net;
        QVERIFY(net.start());
        net.api.onJson("POST", "/supporters/onboarding-pdf", 500, Json { { "message", "boom" } });
        Recorder r;
        HelpServices services = r.services();
        services.invitePdf = {};
        services.client = net.client.get();
        services.openExternal = [&r](const QUrl& url) {
            r.opened << url;
            return false;
        };
        HelpHubViewModel model(services);
        model.runAction(HelpActionKind::supporterPdf);
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(
            r.shown.last(), QStringLiteral("error:I couldn't build your PDF just now. Please try again."));
        QCOMPARE(net.api.count("POST", "/supporters/onboarding-pdf"), 1);

        net.api.onJson("POST", "/supporters/onboarding-pdf", 200,
            Json {
                { "data", { { "signedUrl", net.api.url("/files/invite.pdf").toString().toStdString() } } } });
        model.runAction(HelpActionKind::supporterPdf);
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(r.opened, QList<QUrl> { net.api.url("/files/invite.pdf") });
        QCOMPARE(
            r.shown.last(), QStringLiteral("error:I couldn't build your PDF just now. Please try again."));
    }

    void invitePdfDroppedWithPage()
    {
        Recorder r;
        auto* model = new HelpHubViewModel(
            r.services([] { return answerLater(QStringLiteral("https://x.org/a.pdf")); }));
        model->runAction(HelpActionKind::supporterPdf);
        delete model;
        QTest::qWait(60);
        QVERIFY(r.opened.isEmpty());
        QCOMPARE(r.shown, QStringList { QStringLiteral("info:Preparing your invite PDF…") });
    }

    // Every row of the type and topic menus shows an icon: its asset where
    // the build ships it, else its glyph; the current choice carries the mark.
    void menusShowAnIconOnEveryRow()
    {
        // The glyph itself must leave ink: a code point the icon font lacks
        // draws nothing.
        const auto drawsIcon = [](KitIcon icon, const QString& asset) {
            QImage canvas(24, 24, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            {
                QPainter painter(&canvas);
                if (icon != KitIcon::none)
                    KitIcons::paint(painter, QRectF(0, 0, 24, 24), icon, Qt::black);
                else if (asset.isEmpty()
                    || !KitIcons::paintSvg(painter, QRectF(0, 0, 24, 24), asset, Qt::black))
                    return false;
            }
            for (int y = 0; y < canvas.height(); ++y)
                for (int x = 0; x < canvas.width(); ++x)
                    if (qAlpha(canvas.pixel(x, y)) > 0)
                        return true;
            return false;
        };
        const auto types = help_hub::typeMenuItems(HelpTypeFilter::prompts);
        QCOMPARE(types.size(), 3);
        for (const auto& item : types) {
            QVERIFY2(drawsIcon(item.icon, item.iconAsset), qPrintable(item.label));
            QCOMPARE(item.selected, item.value == HelpTypeFilter::prompts);
        }
        const auto topics = help_hub::topicMenuItems(HelpTopic::money);
        QCOMPARE(topics.size(), help_topic::all().size() + 1);
        std::set<char32_t> glyphs;
        for (const auto& item : topics) {
            QVERIFY2(drawsIcon(item.icon, item.iconAsset), qPrintable(item.label));
            QCOMPARE(item.selected, item.value == int(HelpTopic::money));
            glyphs.insert(char32_t(item.icon));
        }
        QCOMPARE(qsizetype(glyphs.size()), topics.size()); // each topic tells itself apart
        QVERIFY(help_hub::topicMenuItems(std::nullopt).first().selected);
    }

    void pageShowsAndHidesItsRows()
    {
        Recorder r;
        HelpHubPage page(HelpHubStart { HelpTypeFilter::prompts, std::nullopt }, r.services());
        page.resize(1000, 700);
        page.show();
        QCOMPARE(page.rowWidgets().size(), help_hub::allRows().size());
        auto shownCount = [&page] {
            int n = 0;
            for (QWidget* w : page.rowWidgets())
                n += w->isVisibleTo(&page) ? 1 : 0;
            return n;
        };
        QCOMPARE(shownCount(), 52 + 16); // no prompt sits under "Accounts"
        QWidget* const first = page.rowWidgets().first();
        page.search()->setText(QStringLiteral("zzzz"));
        QCOMPARE(shownCount(), 0);
        QVERIFY(page.emptyState()->isVisibleTo(&page));
        page.search()->setText(QStringLiteral(" Hindi "));
        QCOMPARE(shownCount(), 2);
        QVERIFY(!page.emptyState()->isVisibleTo(&page));
        // The same widgets throughout: nothing was rebuilt.
        QCOMPARE(page.rowWidgets().first(), first);
    }
};

VESK_TEST_MAIN(TstHelp)
#include "tst_help.moc"
