#pragma once

#include "account_state/change_feed.h"
#include "features/contacts/contacts_services.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <deque>
#include <memory>

// The feature's seam over a fake host, with recorders for what the view
// models show and where they go.
struct ContactsFixture : OwnOrSharedNet {
    using OwnOrSharedNet::OwnOrSharedNet;
    RecordingPresenter recorder;
    QStringList& shown
        = recorder
              .shown; // "success:<title>|<message>", "confirm:<title>|<body>", "unsaved:<title>|<message>"
    QStringList pushed;
    QStringList went;
    QList<std::any> popped;
    bool canPop = true;
    std::deque<std::optional<bool>>& confirmAnswers = recorder.confirmAnswers; // empty: confirm
    std::optional<UnsavedChangesChoice> unsavedAnswer;
    std::any pushResult;
    // A push completes when a page pops (with its result), not at once.
    bool pushWaitsForPop = false;

    // What a test published and the feed has not told yet goes to no page
    // of the next test.
    ~ContactsFixture() { ChangeFeed::current().flush(); }

    bool start() { return net.start(); }

    ContactsServices services()
    {
        ContactsServices s;
        s.client = net.client.get();
        recorder.recordWholeLines();
        s.presenter = recorder.presenter();
        s.unsavedChanges
            = [this](QString title, QString message) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            shown << QStringLiteral("unsaved:") + title + QLatin1Char('|') + message;
            co_return unsavedAnswer;
        };
        s.push = [this](QString location) -> QCoro::Task<std::any> {
            pushed << location;
            if (!pushWaitsForPop)
                co_return pushResult;
            // As the router does: the page below resumes with what the page
            // pushed closes with.
            const qsizetype before = popped.size();
            QTimer poll;
            poll.start(5);
            while (popped.size() == before)
                co_await qCoro(poll).waitForTimeout();
            co_return popped.last();
        };
        s.go = [this](QString location) { went << location; };
        s.pop = [this](std::any result) { popped << result; };
        s.canPop = [this] { return canPop; };
        s.today = [] { return QDate(2026, 6, 10); };
        s.clearCache = [](const QString&) {};
        return s;
    }
};

inline Json contactItem(const QString& id, const QString& name)
{
    return Json { { "id", json::toStd(id) }, { "name", json::toStd(name) } };
}

inline Json page(const Json& items, int page = 1, int totalPages = 1, bool hasMore = false)
{
    return Json { { "status", "success" },
        { "data",
            { { "items", items },
                { "pagination",
                    { { "page", page }, { "limit", 25 }, { "totalPages", totalPages },
                        { "hasMore", hasMore } } } } } };
}
