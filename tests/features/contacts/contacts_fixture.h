#pragma once

#include "features/contacts/contacts_services.h"
#include "net/net_fixture.h"

#include <QCoro/QCoroTimer>

#include <deque>
#include <memory>

// The feature's seam over a fake host, with recorders for what the view
// models show and where they go.
struct ContactsFixture {
    NetFixture net;
    QStringList shown; // "success:<title>|<message>", "confirm:<title>|<body>", "unsaved:<title>|<message>"
    QStringList pushed;
    QStringList went;
    QList<std::any> popped;
    bool canPop = true;
    std::deque<std::optional<bool>> confirmAnswers; // empty: confirm
    std::optional<UnsavedChangesChoice> unsavedAnswer;
    std::any pushResult;

    bool start() { return net.start(); }

    ContactsServices services()
    {
        ContactsServices s;
        s.client = net.client.get();
        s.presenter.toast = [this](ToastVariant variant, QString title, QString message) {
            static const char* names[] = { "success", "error", "info", "warning" };
            shown << QString::fromLatin1(names[int(variant) % 4]) + QLatin1Char(':') + title
                    + QLatin1Char('|') + message;
        };
        s.presenter.confirm = [this](FeaturePresenter::Confirm request) -> QCoro::Task<std::optional<bool>> {
            shown << QStringLiteral("confirm:") + request.title + QLatin1Char('|') + request.body;
            std::optional<bool> answer = true;
            if (!confirmAnswers.empty()) {
                answer = confirmAnswers.front();
                confirmAnswers.pop_front();
            }
            co_return answer;
        };
        s.unsavedChanges
            = [this](QString title, QString message) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            shown << QStringLiteral("unsaved:") + title + QLatin1Char('|') + message;
            co_return unsavedAnswer;
        };
        s.push = [this](QString location) -> QCoro::Task<std::any> {
            pushed << location;
            co_return pushResult;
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
