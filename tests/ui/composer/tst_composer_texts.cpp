#include "config/brand_config.h"
#include "data/chat/message.h"
#include "test_environment.h"
#include "ui/composer/composer_clearance.h"
#include "ui/composer/composer_texts.h"
#include "ui/composer/suggestion_strip.h"
#include "ui/style/zoom_scope.h"
#include "workspace/floating_composer_metrics.h"
#include "workspace/floating_composer_policy.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

namespace {

ComposerCapabilities::Ptr withBinding(bool pending, std::optional<QString> hint = std::nullopt,
    std::optional<QString> disclaimer = std::nullopt)
{
    ComposerCapabilities::Options o;
    o.literalBinding = LiteralSendBinding::whatsappDm(QStringLiteral("+100"), QStringLiteral("Ana"));
    o.paPending = pending;
    o.youModeHint = hint;
    o.youDisclaimer = disclaimer;
    return ComposerCapabilities::create(o);
}

Message messageOf(const QString& role, const QStringList& suggestions)
{
    Json json = Json { { "id", "m" }, { "role", json::toStd(role) }, { "content", "x" } };
    if (!suggestions.isEmpty()) {
        Json list = Json::array();
        for (const QString& s : suggestions)
            list.push_back(json::toStd(s));
        json["metadata"] = Json { { "suggestedPrompts", list } };
    }
    return Message::fromJson(json);
}

} // namespace

class TstComposerTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hints_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("caps"); // 0 none, 1 binding, 2 binding + pending, 3 binding + hint
        QTest::addColumn<QString>("hint");
        const QString brand = BrandConfig::appName();
        QTest::newRow("no binding") << int(ComposerMode::youPlusAiRefine) << 0 << "Default";
        QTest::newRow("you, no binding") << int(ComposerMode::you) << 0 << "Default";
        QTest::newRow("you, binding") << int(ComposerMode::you) << 1 << "Type your reply…";
        QTest::newRow("you, pending") << int(ComposerMode::you) << 2
                                      << "Type your reply… (" + brand + "'s draft above will be set aside)";
        QTest::newRow("you, own hint wins") << int(ComposerMode::you) << 3 << "Say it";
        QTest::newRow("refine") << int(ComposerMode::youPlusAiRefine) << 1
                                << "Tell " + brand + " how to reply…";
        QTest::newRow("refine pending")
            << int(ComposerMode::youPlusAiRefine) << 2 << "Tell " + brand + " how to refine the draft above…";
        QTest::newRow("ai") << int(ComposerMode::aiRegen) << 1 << "Default";
    }
    void hints()
    {
        QFETCH(int, mode);
        QFETCH(int, caps);
        QFETCH(QString, hint);
        const auto capabilities = caps == 0 ? ComposerCapabilities::aiOnly()
            : caps == 3                     ? withBinding(false, QStringLiteral("Say it"))
                                            : withBinding(caps == 2);
        QCOMPARE(composer_texts::hintFor(ComposerMode(mode), *capabilities, QStringLiteral("Default")), hint);
    }

    void disclaimers()
    {
        const QString brand = BrandConfig::appName();
        QCOMPARE(composer_texts::disclaimerFor(ComposerMode::you, *ComposerCapabilities::aiOnly()),
            brand + " AI may make mistakes. Please double-check its output.");
        QCOMPARE(composer_texts::disclaimerFor(ComposerMode::you, *withBinding(false)),
            QStringLiteral("Sending directly to Ana on WhatsApp."));
        QCOMPARE(
            composer_texts::disclaimerFor(ComposerMode::you, *withBinding(false, {}, QStringLiteral("Mine"))),
            QStringLiteral("Mine"));
        QCOMPARE(composer_texts::disclaimerFor(ComposerMode::aiRegen, *withBinding(true)),
            brand + " will draft a fresh reply, replacing the one above.");
        QCOMPARE(composer_texts::disclaimerFor(ComposerMode::youPlusAiRefine, *withBinding(false)),
            brand
                + " will draft a reply to Ana on WhatsApp from this thread and your guidance, then bring it "
                  "back for your approval.");
    }

    void clearance_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("router");
        QTest::addColumn<int>("policy");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("clearance");
        QTest::newRow("not measured") << false << true << int(FloatingComposerPolicy::always) << 0.0 << 160;
        QTest::newRow("measured 140") << false << true << int(FloatingComposerPolicy::always) << 140.0 << 152;
        QTest::newRow("measured 20") << false << true << int(FloatingComposerPolicy::always) << 20.0 << 40;
        QTest::newRow("wide") << true << true << int(FloatingComposerPolicy::always) << 140.0 << 0;
        QTest::newRow("no router") << false << false << int(FloatingComposerPolicy::always) << 140.0 << 0;
        QTest::newRow("route without composer")
            << false << true << int(FloatingComposerPolicy::never) << 140.0 << 0;
    }
    void clearance()
    {
        QFETCH(bool, expanded);
        QFETCH(bool, router);
        QFETCH(int, policy);
        QFETCH(double, height);
        QFETCH(int, clearance);
        QCOMPARE(composer_texts::clearanceFor(expanded, router, FloatingComposerPolicy(policy), height),
            clearance);
    }

    // On a narrow window the wrapper keeps the composer's room under its
    // content, or only reports it for a page that pads its own list; on a
    // wide one there is no room to keep.
    void clearanceFollowsTheComposerAndTheWindow()
    {
        FloatingComposerMetrics metrics;
        metrics.setHeight(88);
        const int room = composer_texts::clearanceFor(false, true, FloatingComposerPolicy::always, 88);
        QVERIFY(room > 0);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* padded
            = new ComposerClearance(new QWidget, nullptr, &metrics, [] { return QStringLiteral("/"); });
        auto* reporting
            = new ComposerClearance(new QWidget, nullptr, &metrics, [] { return QStringLiteral("/"); });
        reporting->setPadsContent(false);
        QList<int> reported;
        connect(reporting, &ComposerClearance::clearanceChanged, this, [&reported](int c) { reported << c; });
        column->addWidget(padded);
        column->addWidget(reporting);
        window.resize(600, 700);
        window.show();
        QTRY_COMPARE(padded->clearance(), room);
        QCOMPARE(padded->layout()->contentsMargins().bottom(), room);
        QCOMPARE(reporting->clearance(), room);
        QCOMPARE(reporting->layout()->contentsMargins().bottom(), 0);

        metrics.setHeight(120);
        const int taller = composer_texts::clearanceFor(false, true, FloatingComposerPolicy::always, 120);
        QCOMPARE(reporting->clearance(), taller);
        QCOMPARE(reported.last(), taller);
        QCOMPARE(padded->layout()->contentsMargins().bottom(), taller);

        window.resize(1400, 700);
        QTRY_COMPARE(padded->clearance(), 0);
        QCOMPARE(padded->layout()->contentsMargins().bottom(), 0);
        QCOMPARE(reported.last(), 0);
    }

    // A change of zoom narrows the window's logical width as a resize does:
    // at twice the size the wide window keeps the composer's room again.
    void clearanceFollowsTheZoom()
    {
        FloatingComposerMetrics metrics;
        metrics.setHeight(88);
        const int room = composer_texts::clearanceFor(false, true, FloatingComposerPolicy::always, 88);
        ZoomScope scope;
        auto* column = new QVBoxLayout(&scope);
        auto* padded
            = new ComposerClearance(new QWidget, nullptr, &metrics, [] { return QStringLiteral("/"); });
        column->addWidget(padded);
        scope.resize(1400, 700);
        scope.show();
        QTRY_COMPARE(padded->clearance(), 0);
        scope.setFactor(2.0);
        QTRY_COMPARE(padded->clearance(), room);
        QCOMPARE(padded->layout()->contentsMargins().bottom(), room);
        scope.setFactor(1.0);
        QTRY_COMPARE(padded->clearance(), 0);
    }

    void chipsComeFromTheLastAssistantReply()
    {
        const QStringList five { "a", "b", "c", "d", "e" };
        const auto chips = composer_texts::resolveChips({ messageOf("assistant", five) });
        QCOMPARE(chips.size(), 3);
        QCOMPARE(chips.at(2).label, QStringLiteral("c"));
        QCOMPARE(chips.at(2).prompt, QStringLiteral("c"));
        // The leader spoke last: no chips, even with suggestions earlier.
        QVERIFY(
            composer_texts::resolveChips({ messageOf("assistant", five), messageOf("user", {}) }).isEmpty());
        QVERIFY(composer_texts::resolveChips({}).isEmpty());
    }

    void bindingTargets()
    {
        const auto ig = LiteralSendBinding::igDm(QStringLiteral("c-1"), QStringLiteral("p-1"),
            QStringLiteral("ig-9"), QStringLiteral("r"), QStringLiteral("Bo"));
        QCOMPARE(composer_texts::platformForBindingKind(ig.kind), QStringLiteral("INSTAGRAM"));
        QCOMPARE(composer_texts::platformAccountIdFor(ig), std::optional<QString>(QStringLiteral("ig-9")));
        QCOMPARE(composer_texts::threadIdOf(ig), std::optional<QString>(QStringLiteral("c-1")));
        const auto lost = LiteralSendBinding::whatsappDm(std::nullopt, QStringLiteral("Cy"));
        QVERIFY(!composer_texts::threadIdOf(lost));
        QCOMPARE(composer_texts::platformForBindingKind(QStringLiteral("other")), QStringLiteral("WHATSAPP"));
    }

    // The strip and its chips follow the zoom as one: the strip's height
    // and sides, the chips' text and the chips' size.
    void suggestionStripFollowsTheZoom()
    {
        ZoomScope scope;
        auto* strip = new SuggestionStrip(&scope);
        strip->setChips({ { "Go on", "Go on please" } });
        auto* chip = strip->findChild<QAbstractButton*>(QStringLiteral("suggestionChip"));
        QVERIFY(chip);
        const auto lengths = [&] {
            return QList<int> { strip->height(), chip->parentWidget()->layout()->contentsMargins().left(),
                chip->font().pixelSize() };
        };
        QCOMPARE(lengths(), (QList<int> { 44, 20, 14 }));
        const int plainHeight = chip->sizeHint().height();
        scope.setFactor(1.5);
        QCOMPARE(lengths(), (QList<int> { 66, 30, 21 }));
        QVERIFY2(
            chip->sizeHint().height() >= plainHeight * 3 / 2 - 2, qPrintable(QString::number(plainHeight)));
        scope.setFactor(1.0);
        QCOMPARE(lengths(), (QList<int> { 44, 20, 14 }));
        QCOMPARE(chip->sizeHint().height(), plainHeight);
    }

    // The strip hides while a turn runs and keeps its chips for the reply
    // that brings the same prompts back; new prompts make new chips, which
    // show and send their own texts.
    void suggestionStripKeepsItsChipsWhileTheTextsStay()
    {
        QWidget page;
        auto* strip = new SuggestionStrip(&page);
        QStringList tapped;
        strip->setTapHandler([&tapped](const QString& prompt) { tapped << prompt; });
        page.resize(600, 60);
        page.show();
        const auto pills
            = [strip] { return strip->findChildren<QAbstractButton*>(QStringLiteral("suggestionChip")); };
        const QList<composer_texts::SuggestionChip> first { { "Go on", "Go on please" },
            { "Sum", "Summarise" } };
        strip->setChips(first);
        QVERIFY(strip->isVisible());
        QList<QPointer<QAbstractButton>> made;
        for (QAbstractButton* pill : pills())
            made << pill;
        QCOMPARE(made.size(), 2);
        const auto kept = [&] {
            const QList<QAbstractButton*> shown = pills();
            return shown.size() == made.size()
                && std::all_of(made.cbegin(), made.cend(), [&](const QPointer<QAbstractButton>& pill) {
                       return pill && shown.contains(pill.data());
                   });
        };

        strip->setChips({});
        QVERIFY(strip->isHidden());
        QVERIFY(strip->chips().isEmpty());
        strip->setChips(first);
        QVERIFY(strip->isVisible());
        QVERIFY(kept());
        QCOMPARE(strip->chips(), first);

        // Hidden with the page, the same texts again change nothing.
        page.hide();
        strip->setChips(first);
        QVERIFY(kept());
        page.show();

        const QList<composer_texts::SuggestionChip> next { { "Why", "Why so?" } };
        strip->setChips({});
        strip->setChips(next);
        QVERIFY(strip->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QAbstractButton*> now = pills();
        QCOMPARE(now.size(), 1);
        QCOMPARE(now.constFirst()->text(), QStringLiteral("Why"));
        now.constFirst()->click();
        QCOMPARE(tapped, QStringList { QStringLiteral("Why so?") });
    }
};

VESK_TEST_MAIN(TstComposerTexts)
#include "tst_composer_texts.moc"
