#include "base/async.h"
#include "data/insights/sm_account_service.h"
#include "features/profile/what_i_make_page.h"
#include "features/profile/what_i_make_view_model.h"
#include "net/dio_client.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"
#include "ui/content/post_insights.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/setup_list_page.h"

#include <QTest>

#include <stdexcept>

namespace {

SkillCatalogItem skill(const char* label, const char* category, const char* status = "ready")
{
    SkillCatalogItem item;
    item.key = QString::fromLatin1(label).toLower();
    item.label = QString::fromLatin1(label);
    item.description = QStringLiteral("What it gives");
    item.category = QString::fromLatin1(category);
    item.status = QString::fromLatin1(status);
    return item;
}

QStringList texts(const QWidget* root, const char* name)
{
    QStringList out;
    for (const KitLabel* label : root->findChildren<KitLabel*>(QString::fromLatin1(name)))
        out << label->text();
    return out;
}

} // namespace

class TstWhatIMake : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Entries of one category form one group where the category first
    // occurs, in the catalogue's order; only lower-case known categories
    // have their own line.
    void groupsByFirstOccurrence()
    {
        const QList<SkillGroup> groups
            = WhatIMakeViewModel::groups({ skill("Reports", "documents"), skill("Images", "media"),
                skill("Decks", "documents", "partial"), skill("Sheets", "Code"), skill("Odd", "") });
        QStringList shape;
        for (const SkillGroup& g : groups) {
            QStringList labels;
            for (const SkillCatalogItem& item : g.items)
                labels << item.label;
            shape << g.caption + QLatin1Char(':') + labels.join(',');
        }
        QCOMPARE(shape, QStringList({ "Documents:Reports,Decks", "Media:Images", "Code:Sheets", ":Odd" }));
        QCOMPARE(groups[0].line,
            QStringLiteral("Reports, letters, presentations, and books \u2014 written and ready to use."));
        QCOMPARE(groups[1].line,
            QStringLiteral("Images, memes, videos, and voice clips, made from a short description."));
        QCOMPARE(groups[2].line, QStringLiteral("More of what I can create for you."));
        QCOMPARE(groups[3].line, QStringLiteral("More of what I can create for you."));
        QCOMPARE(WhatIMakeViewModel::categoryLine(QStringLiteral("code")),
            QStringLiteral("Spreadsheets and data, crunched into charts and summaries."));
    }

    void pageShowsGroupsEmptyStateAndErrors()
    {
        QList<SkillCatalogItem> answer { skill("Reports", "documents"), skill("Voice", "media", "partial"),
            skill("Decks", "documents", "beta") };
        bool fail = false;
        int calls = 0;
        ProfileServices services;
        services.listSkills = [&]() -> QCoro::Task<QList<SkillCatalogItem>> {
            ++calls;
            if (fail)
                throw std::runtime_error("offline");
            co_return answer;
        };
        WhatIMakePage page(services);
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().items.isSettled());
        QCOMPARE(texts(&page, "skillCategoryCaption"), QStringList({ "Documents", "Media" }));
        QCOMPARE(texts(&page, "skillLabel"), QStringList({ "Reports", "Decks", "Voice" }));
        // Only "partial" is an early version.
        QCOMPARE(page.findChildren<QWidget*>(QStringLiteral("skillEarlyVersion")).size(), 1);

        fail = true;
        page.viewModel()->load();
        QTRY_COMPARE(page.listPage()->phase(), LoadFaces::Phase::failed);
        QCOMPARE(page.viewModel()->state().items.error(), WhatIMakeViewModel::errorText());

        fail = false;
        answer.clear();
        emit page.listPage()->refreshRequested();
        QTRY_COMPARE(page.listPage()->phase(), LoadFaces::Phase::content);
        QCOMPARE(calls, 3);
        // The empty state replaces the rows.
        QTRY_VERIFY(page.findChild<ElegantEmptyState*>());
        QTRY_VERIFY(texts(&page, "skillLabel").isEmpty());
    }

    // The stand-in's catalogue through the real repository.
    void standInServesTheProfileRoutes()
    {
        StandInSession session;
        QVERIFY(session.start());
        QVERIFY(session.signIn());
        WhatIMakeViewModel vm(ProfileServices {});
        runTask(vm.reload());
        QVERIFY(!vm.state().items.hasFailed());
        const QList<SkillGroup> groups = WhatIMakeViewModel::groups(vm.items());
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].caption, QStringLiteral("Documents"));
        QCOMPARE(groups[0].items.size(), 2);
        int early = 0;
        for (const SkillCatalogItem& item : vm.items())
            early += WhatIMakeViewModel::isEarlyVersion(item) ? 1 : 0;
        QCOMPARE(early, 2);

        // The post insights the sheet reads, through the real service.
        SMAccountService service(&DioClient::instance(), [] { return QStringLiteral("u1"); });
        const Json facebook
            = runTask(service.getFacebookPostInsights(QStringLiteral("page"), QStringLiteral("p")));
        QStringList read;
        for (const auto& [label, value] : post_insights::parse(QStringLiteral("FACEBOOK"), facebook))
            read << label + QLatin1Char('=') + QString::number(value);
        QCOMPARE(
            read.join(' '), QStringLiteral("Views=3400 Reach=2100 Reactions=96 Clicks=57 Avg Watch Time=15"));
        const Json instagram
            = runTask(service.getInstagramPostInsights(QStringLiteral("ig"), QStringLiteral("m")));
        QCOMPARE(post_insights::parse(QStringLiteral("INSTAGRAM"), instagram).size(), 3);
        const Json linkedin
            = runTask(service.getLinkedInPostInsights(QStringLiteral("li"), QStringLiteral("urn")));
        QCOMPARE(post_insights::parse(QStringLiteral("LINKEDIN"), linkedin).size(), 3);
    }
};

VESK_TEST_MAIN(TstWhatIMake)
#include "tst_what_i_make.moc"
