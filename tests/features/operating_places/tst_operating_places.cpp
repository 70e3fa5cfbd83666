#include "account_state/scope_context_view_model.h"
#include "base/async.h"
#include "data/dashboard/scope_service.h"
#include "features/operating_places/branch_form_view_model.h"
#include "features/operating_places/connection_settings_seam.h"
#include "features/operating_places/constituency_picker_view_model.h"
#include "features/operating_places/operates_subjects_view_model.h"
#include "features/operating_places/operating_places_pages.h"
#include "features/operating_places/place_widgets.h"
#include "net/http_error.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"
#include "test_environment.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"

#include <QCoro/QCoroSignal>
#include <QTest>

#include <stdexcept>

namespace {

class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

Subject subject(const QString& id, const QString& name, const QString& category)
{
    Subject s;
    s.id = id;
    s.name = name;
    s.category = category;
    return s;
}

LocationScopedStream stream(const QString& id, const QStringList& places, const QString& provider = "square",
    const QString& status = "ACTIVE")
{
    LocationScopedStream s;
    s.id = id;
    s.provider = provider;
    s.label = id;
    s.places = places;
    s.status = status;
    return s;
}

OperatorPlace place(const QString& id, const QString& name)
{
    OperatorPlace p;
    p.subjectId = id;
    p.name = name;
    return p;
}

QStringList ids(const QList<LocationScopedStream>& streams)
{
    QStringList out;
    for (const LocationScopedStream& s : streams)
        out << s.id;
    return out;
}

bool loggedLine(const QStringList& lines, const QString& start)
{
    for (const QString& line : lines) {
        if (line.startsWith(start))
            return true;
    }
    return false;
}

HttpError httpFailure()
{
    return HttpError(HttpErrorKind::badResponse, "PATCH", "/bios/input-streams/x", QUrl(), "500");
}

} // namespace

// The operated subjects as the scope context sees them, and what was asked.
struct FakeScope {
    QList<Subject> subjects;
    QStringList calls;
    bool failWrites = false;
    int nextId = 1;

    void install()
    {
        ScopeContextViewModel::SubjectsSource source;
        source.fetch = [this]() -> QCoro::Task<std::optional<QList<Subject>>> {
            const QList<Subject> copy = subjects; // a member named in co_return is moved from (GCC 12)
            co_return copy;
        };
        source.add = [this](std::optional<QString> canonicalId, std::optional<QString> category,
                         std::optional<QString> name) -> QCoro::Task<Subject> {
            calls << QStringLiteral("add:%1|%2|%3")
                         .arg(canonicalId.value_or("-"), category.value_or("-"), name.value_or("-"));
            if (failWrites)
                throw std::runtime_error("add refused");
            const Subject added = subject(QStringLiteral("new-%1").arg(nextId++),
                name.value_or(QStringLiteral("Catalogue entry")),
                category.value_or(QStringLiteral("REGION")));
            subjects << added;
            co_return added;
        };
        source.rename = [this](QString id, QString name) -> QCoro::Task<Subject> {
            calls << QStringLiteral("rename:%1|%2").arg(id, name);
            if (failWrites)
                throw std::runtime_error("rename refused");
            for (Subject& s : subjects) {
                if (s.id == id) {
                    s.name = name;
                    co_return s;
                }
            }
            co_return subject(id, name, QStringLiteral("ORGANIZATION"));
        };
        source.remove = [this](QString id) -> QCoro::Task<> {
            calls << QStringLiteral("remove:%1").arg(id);
            if (failWrites)
                throw std::runtime_error("remove refused");
            subjects.erase(std::remove_if(subjects.begin(), subjects.end(),
                               [&id](const Subject& s) { return s.id == id; }),
                subjects.end());
            co_return;
        };
        ScopeContextViewModel::setSubjectsSource(source);
    }
};

class TstOperatingPlaces : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    FakeScope _scope;
    std::unique_ptr<ScopeContextViewModel> _context;
    RecordingPresenter _presenter;
    QStringList& _toasts = _presenter.shown;
    QList<FeaturePresenter::Confirm>& _asked = _presenter.confirms;
    std::optional<bool>& _confirmAnswer = _presenter.confirmAnswer;
    std::optional<UnsavedChangesChoice> _unsavedAnswer;
    int _unsavedAsked = 0;
    QList<LocationScopedStream> _streams;
    QList<OperatorPlace> _places;
    QStringList _patches; // "id:[a,b]"
    QHash<QString, int> _patchFailures; // stream id -> how to fail: 1 HTTP, 2 unreadable
    QStringList _pushed;

    OperatingPlacesServices services()
    {
        OperatingPlacesServices s;
        s.scope = _context.get();
        s.fetchStreams = [this]() -> QCoro::Task<QList<LocationScopedStream>> {
            const QList<LocationScopedStream> copy = _streams;
            co_return copy;
        };
        s.fetchPlaces = [this]() -> QCoro::Task<QList<OperatorPlace>> {
            const QList<OperatorPlace> copy = _places;
            co_return copy;
        };
        s.patchStreamPlaces = [this](QString id, QStringList placeIds) -> QCoro::Task<> {
            _patches << id + QStringLiteral(":[") + placeIds.join(',') + QLatin1Char(']');
            const int failure = _patchFailures.value(id);
            if (failure == 1)
                throw httpFailure();
            if (failure == 2)
                throw ConnectionSettingsService::UnexpectedReply();
            co_return;
        };
        s.pushAndWait = [this](QWidget*, QString location, RouteExtra) -> QCoro::Task<std::any> {
            _pushed << location;
            co_return std::any {};
        };
        s.openConnectionSettings = [this](QWidget*, ConnectionSettingsTarget target) -> QCoro::Task<> {
            _pushed << QStringLiteral("settings:") + target.title + QLatin1Char('|') + target.product;
            co_return;
        };
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) {
            return QStringLiteral("%1:%2|%3").arg(int(toast.variant)).arg(toast.title, toast.message);
        };
        _presenter.confirmLine = [](const FeaturePresenter::Confirm&) { return QString(); };
        s.presenter = _presenter.presenter();
        s.unsavedChanges = [this](QString, QString) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            ++_unsavedAsked;
            const std::optional<UnsavedChangesChoice> answer = _unsavedAnswer;
            co_return answer;
        };
        return s;
    }

    QStringList toastTitles() const
    {
        QStringList titles;
        for (const QString& t : _toasts)
            titles << t.section(':', 1).section('|', 0, 0);
        return titles;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _scope = FakeScope {};
        _scope.install();
        _context = std::make_unique<ScopeContextViewModel>();
        _toasts.clear();
        _asked.clear();
        _confirmAnswer.reset();
        _unsavedAnswer.reset();
        _unsavedAsked = 0;
        _streams.clear();
        _places.clear();
        _patches.clear();
        _patchFailures.clear();
        _pushed.clear();
    }

    void cleanup()
    {
        _context.reset();
        ScopeContextViewModel::setSubjectsSource({});
        _f.reset();
    }

    // --- ScopeService: the catalogue search.

    void catalogueSearchQueries_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("q");
        QTest::addColumn<QString>("expected");
        QTest::newRow("country only") << "IN"
                                      << ""
                                      << ""
                                      << ""
                                      << "country=IN&limit=50";
        QTest::newRow("all four") << "US"
                                  << "TX"
                                  << "house"
                                  << "aus"
                                  << "country=US&state=TX&level=house&q=aus&limit=50";
        QTest::newRow("level without state") << "IN"
                                             << ""
                                             << "assembly"
                                             << ""
                                             << "country=IN&level=assembly&limit=50";
    }

    void catalogueSearchQueries()
    {
        QFETCH(QString, country);
        QFETCH(QString, state);
        QFETCH(QString, level);
        QFETCH(QString, q);
        QFETCH(QString, expected);
        _f->api.onJson("GET", "/catalog/constituencies", 200, Json { { "data", Json::array() } });
        const auto given
            = [](const QString& v) { return v.isEmpty() ? std::nullopt : std::optional<QString>(v); };
        const ScopeService service(_f->client.get());
        runTask(service.searchConstituencies(country, given(state), given(level), given(q)));
        QCOMPARE(_f->api.lastRequest().rawTarget.section('?', 1), expected);
    }

    void catalogueEntriesReadLeniently()
    {
        _f->api.onJson("GET", "/catalog/constituencies", 200,
            Json { { "data",
                Json::array({ Json { { "id", 42 }, { "name", "Coimbatore" }, { "state", "TN" },
                                  { "level", "LOK_SABHA" }, { "district", "Coimbatore" } },
                    "not an object", Json { { "id", "c2" }, { "name", "Austin" } } }) } });
        const ScopeService service(_f->client.get());
        const QList<CanonicalConstituency> found = runTask(service.searchConstituencies("IN"));
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0].id, QStringLiteral("42"));
        QCOMPARE(found[0].district, std::optional<QString>("Coimbatore"));
        QCOMPARE(found[1].state, QString());
        QVERIFY(!found[1].district);

        // "data" that is an object, and a failed request, both give nothing.
        _f->api.onJson("GET", "/catalog/constituencies", 200, Json { { "data", Json { { "id", "x" } } } });
        QVERIFY(runTask(service.searchConstituencies("IN")).isEmpty());
        _f->api.onJson("GET", "/catalog/constituencies", 500, Json { { "message", "down" } });
        QVERIFY(runTask(service.searchConstituencies("IN")).isEmpty());
        QVERIFY(loggedLine(_f->debugLines, "[ScopeService] searchConstituencies failed: "));
    }

    // --- The connection settings calls.

    void streamPatchPathAndAnswers()
    {
        const ConnectionSettingsService service(_f->client.get());
        _f->api.onJson("PATCH", "/bios/input-streams/:id", 200,
            Json { { "status", "ok" }, { "data", Json { { "id", "a/b" }, { "provider", "square" } } } });
        runTask(service.patchPlaces("a/b", { "p1", "p2" }));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/bios/input-streams/a%2Fb"));
        QVERIFY(_f->api.lastRequest().json() == (Json { { "placeSubjectIds", { "p1", "p2" } } }));

        _f->api.on("PATCH", "/bios/input-streams/:id", [](const FakeRequest&, FakeResponder& r) {
            r.reply(200, { { "Content-Type", "application/json" } }, "[1]");
        });
        bool unreadable = false;
        try {
            runTask(service.patchPlaces("s1", { "p1" }));
        } catch (const ConnectionSettingsService::UnexpectedReply&) {
            unreadable = true;
        }
        QVERIFY(unreadable);

        _f->api.onJson("PATCH", "/bios/input-streams/:id", 400, Json { { "message", "bad keyword" } });
        bool http = false;
        try {
            runTask(service.patchPlaces("s1", { "p1" }));
        } catch (const HttpError&) {
            http = true;
        }
        QVERIFY(http);
    }

    void placesAndStreamsReads()
    {
        const ConnectionSettingsService service(_f->client.get());
        _f->api.onJson("GET", "/bios/input-streams/places", 200,
            Json { { "places",
                Json::array({ Json { { "subjectId", "p1" }, { "name", "North" } },
                    Json { { "subjectId", "p2" } }, 7 }) } });
        const QList<OperatorPlace> places = runTask(service.fetchOperatorPlaces());
        QCOMPARE(places.size(), 1);
        QCOMPARE(places[0].subjectId, QStringLiteral("p1"));

        // The provider filter finds nothing: all streams, kept by product.
        _f->api.on("GET", "/bios/input-streams", [](const FakeRequest& request, FakeResponder& r) {
            Json items = Json::array();
            if (!request.hasQueryItem("provider"))
                items = Json::array(
                    { Json { { "id", "s1" }, { "provider", "shopify" }, { "places", { "p1" } } },
                        Json { { "id", "s2" }, { "provider", "not_scoped_at_all" } } });
            r.reply(200, { { "Content-Type", "application/json" } },
                QByteArray::fromStdString(
                    Json { { "status", "ok" }, { "data", { { "items", items }, { "total", items.size() } } } }
                        .dump()));
        });
        const QList<LocationScopedStream> streams = runTask(service.fetchLocationScopedStreams());
        QCOMPARE(ids(streams), QStringList({ "s1" }));
        const QList<FakeRequest> reads = _f->api.requests("GET", "/bios/input-streams");
        QCOMPARE(reads.size(), 2);
        QCOMPARE(reads[0].queryValue("status"), QStringLiteral("ACTIVE,PAUSED,FAILED"));
        QCOMPARE(reads[0].queryValue("limit"), QStringLiteral("200"));

        _f->api.onJson("GET", "/bios/input-streams", 500, Json::object());
        QVERIFY(runTask(service.fetchLocationScopedStreams()).isEmpty());
        QVERIFY(loggedLine(_f->debugLines, "[ConnectionSettingsService] fetchLocationScopedStreams error: "));
    }

    // --- The places page.

    void streamsSortIntoStripsAndSections()
    {
        const QList<Subject> subjects
            = { subject("p1", "North", "ORGANIZATION"), subject("p2", "South", "ORGANIZATION") };
        const QList<LocationScopedStream> streams = { stream("one", { "p1" }), stream("two", { "p1", "p2" }),
            stream("whole", {}), stream("gone", { "removed" }), stream("mixed", { "removed", "p2" }),
            stream("twice", { "p2", "p2" }), stream("vendor", {}, "app_store_connect") };
        const PlaceStreamSections sections = PlaceStreamSections::sort(subjects, streams);
        QCOMPARE(ids(sections.byPlace.value("p1")), QStringList({ "one", "two" }));
        QCOMPARE(ids(sections.byPlace.value("p2")), QStringList({ "two", "mixed", "twice" }));
        QCOMPARE(ids(sections.wholeBusiness), QStringList({ "whole", "vendor" }));
        QCOMPARE(ids(sections.needsALook), QStringList({ "gone" }));
        QCOMPARE(OperatesSubjectsViewModel::wholeBusinessNote(sections.wholeBusiness[1]),
            QStringLiteral("Sorted by its own listing, not by any one of these."));
        QCOMPARE(OperatesSubjectsViewModel::wholeBusinessNote(sections.wholeBusiness[0]),
            QStringLiteral("Covers everything you run, not just one of these."));
        QCOMPARE(OperatesSubjectsViewModel::accountsHereLabel(1), QStringLiteral("1 account here"));
        QCOMPARE(OperatesSubjectsViewModel::accountsHereLabel(3), QStringLiteral("3 accounts here"));
    }

    void productKeysAndReachability()
    {
        LocationScopedStream zoho = stream("z", {}, "zoho");
        zoho.schemaTag = QStringLiteral("zoho_books_event");
        QCOMPARE(OperatesSubjectsViewModel::productKeyFor(zoho), QStringLiteral("zoho_books"));
        zoho.schemaTag.reset();
        QCOMPARE(OperatesSubjectsViewModel::productKeyFor(zoho), QString());
        QCOMPARE(
            OperatesSubjectsViewModel::productKeyFor(stream("s", {}, "shopify")), QStringLiteral("shopify"));
        QCOMPARE(OperatesSubjectsViewModel::reachabilityLine(stream("a", {}, "x", "PAUSED")),
            QStringLiteral("Paused right now."));
        QCOMPARE(OperatesSubjectsViewModel::reachabilityLine(stream("a", {}, "x", "FAILED")),
            QStringLiteral("I can't reach this account right now."));
        QCOMPARE(OperatesSubjectsViewModel::reachabilityLine(stream("a", {}, "x")), QString());
    }

    void placesPageLoadsGroupsAndSections()
    {
        _scope.subjects = { subject("r1", "coimbatore", "REGION"), subject("b2", "Beta", "ORGANIZATION"),
            subject("b1", "alpha", "ORGANIZATION"), subject("f1", "Zed farm", "FARM") };
        _streams = { stream("s1", { "b1" }), stream("s2", {}), stream("s3", { "old" }) };
        OperatesSubjectsViewModel vm(services(), {});
        QVERIFY(vm.state().loading());
        vm.load();
        QTRY_VERIFY(!vm.state().loading());
        QStringList captions;
        for (const PlaceGroup& group : vm.state().groups)
            captions << group.caption + QLatin1Char('/') + group.addLabel + QLatin1Char('/')
                    + QString::number(group.subjects.size()) + (group.canonical ? "/canonical" : "");
        QCOMPARE(captions,
            QStringList({ "BRANCHES/Add another branch/2",
                "CONSTITUENCIES/Add another constituency/1/canonical", "FARMS/Add another farm/1" }));
        QCOMPARE(vm.state().groups[0].subjects[0].name, QStringLiteral("alpha"));
        QCOMPARE(ids(vm.state().sections.byPlace.value("b1")), QStringList({ "s1" }));
        QCOMPARE(ids(vm.state().sections.wholeBusiness), QStringList({ "s2" }));
        QCOMPARE(ids(vm.state().sections.needsALook), QStringList({ "s3" }));
    }

    void onlyTheNewestStreamRefreshIsApplied()
    {
        Gate first;
        int calls = 0;
        OperatingPlacesServices s = services();
        s.fetchStreams = [&first, &calls]() -> QCoro::Task<QList<LocationScopedStream>> {
            const int call = ++calls;
            if (call == 1)
                co_await qCoro(&first, &Gate::opened);
            co_return QList<LocationScopedStream> { stream(QStringLiteral("from-%1").arg(call), {}) };
        };
        OperatesSubjectsViewModel vm(s, {});
        runDetached(vm.refreshStreams());
        runTask(vm.refreshStreams());
        QCOMPARE(ids(vm.state().streams), QStringList({ "from-2" }));
        Q_EMIT first.opened();
        QCoreApplication::processEvents();
        QCOMPARE(ids(vm.state().streams), QStringList({ "from-2" }));
    }

    void removeAsksThenRemovesAndRefreshes()
    {
        _scope.subjects = { subject("b1", "North", "ORGANIZATION") };
        OperatesSubjectsViewModel vm(services(), {});
        vm.load();
        QTRY_VERIFY(!vm.state().loading());

        _confirmAnswer = false;
        vm.removeSubject(_scope.subjects[0]);
        QTRY_COMPARE(_asked.size(), 1);
        QCOMPARE(_asked[0].title, QStringLiteral("Stop tracking \"North\"?"));
        QCOMPARE(_asked[0].confirmLabel, QStringLiteral("Remove"));
        QCOMPARE(_asked[0].cancelLabel, QStringLiteral("Keep it"));
        QVERIFY(_scope.calls.isEmpty());

        _confirmAnswer = true;
        vm.removeSubject(_scope.subjects[0]);
        QTRY_COMPARE(toastTitles(), QStringList({ "Removed" }));
        QCOMPARE(_scope.calls, QStringList({ "remove:b1" }));
        QVERIFY(vm.state().groups.isEmpty());
        QVERIFY(!vm.hasSubjects());

        _scope.subjects = { subject("b2", "South", "ORGANIZATION") };
        _scope.failWrites = true;
        vm.removeSubject(_scope.subjects[0]);
        QTRY_COMPARE(toastTitles().last(), QStringLiteral("Remove failed"));
    }

    void renameSkipsBlankOrSameNames()
    {
        _scope.subjects = { subject("r1", "Coimbatore", "REGION") };
        OperatesSubjectsViewModel vm(services(), {});
        vm.renameSubject(_scope.subjects[0], "   ");
        vm.renameSubject(_scope.subjects[0], " Coimbatore ");
        vm.renameSubject(_scope.subjects[0], " Coimbatore North ");
        QTRY_COMPARE(toastTitles(), QStringList({ "Renamed" }));
        QCOMPARE(_scope.calls, QStringList({ "rename:r1|Coimbatore North" }));
    }

    void addAndEditFlowsOpenTheirRoutes()
    {
        _streams = { stream("s1", {}) };
        std::optional<Subject> picked = subject("r9", "Salem", "REGION");
        OperatesSubjectsViewModel::Effects effects;
        effects.pickConstituency = [&picked]() -> QCoro::Task<std::optional<Subject>> {
            const std::optional<Subject> copy = picked;
            co_return copy;
        };
        OperatesSubjectsViewModel vm(services(), effects);
        vm.openAdd();
        vm.openAdd("FARM");
        vm.openEdit(subject("a/b", "North", "ORGANIZATION"));
        vm.openAdd("region");
        QTRY_COMPARE(_pushed,
            QStringList({ "/profile/operates-subjects/add", "/profile/operates-subjects/add",
                "/profile/operates-subjects/a%2Fb/edit" }));
        QTRY_COMPARE(toastTitles(), QStringList({ "Added \"Salem\"" }));
        QTRY_COMPARE(vm.state().streams.size(), 1);

        LocationScopedStream zoho = stream("Books", {}, "zoho");
        zoho.schemaTag = QStringLiteral("zoho_books_event");
        vm.openConnectionSettings(zoho);
        QTRY_COMPARE(_pushed.last(), QStringLiteral("settings:Books|zoho_books"));
    }

    // --- The constituency picker.

    void pickerSearchesAtOnceWithItsInputs()
    {
        QStringList sent;
        OperatingPlacesServices s = services();
        s.searchConstituencies
            = [&sent](QString country, std::optional<QString> state, std::optional<QString> level,
                  std::optional<QString> q) -> QCoro::Task<QList<CanonicalConstituency>> {
            sent << QStringLiteral("%1|%2|%3|%4")
                        .arg(country, state.value_or("-"), level.value_or("-"), q.value_or("-"));
            co_return QList<CanonicalConstituency> {};
        };
        ConstituencyPickerViewModel vm(s, {});
        vm.open();
        vm.setSearchText("  ");
        vm.setSearchText(" coim ");
        vm.submitState("  ");
        vm.submitState(" TN ");
        vm.submitLevel("lok sabha");
        vm.chooseCountry("US");
        vm.setSearchText("aus");
        QTRY_COMPARE(sent.size(), 8);
        QCOMPARE(sent,
            QStringList({ "IN|-|-|-", "IN|-|-|-", "IN|-|-|coim", "IN|-|-|coim", "IN|TN|-|coim",
                "IN|TN|lok sabha|coim", "US|-|-|coim", "US|-|-|aus" }));
    }

    void aSearchOvertakenByANewerOneIsDropped()
    {
        Gate slow;
        OperatingPlacesServices s = services();
        s.searchConstituencies = [&slow](QString, std::optional<QString>, std::optional<QString>,
                                     std::optional<QString> q) -> QCoro::Task<QList<CanonicalConstituency>> {
            CanonicalConstituency entry;
            entry.id = q.value_or(QStringLiteral("all"));
            entry.name = entry.id;
            if (!q)
                co_await qCoro(&slow, &Gate::opened);
            co_return QList<CanonicalConstituency> { entry };
        };
        ConstituencyPickerViewModel vm(s, {});
        vm.open(); // held back
        vm.setSearchText("salem");
        QTRY_COMPARE(vm.state().results.size(), 1);
        QCOMPARE(vm.state().results[0].id, QStringLiteral("salem"));
        QVERIFY(!vm.state().searching());
        Q_EMIT slow.opened();
        QCoreApplication::processEvents();
        QCOMPARE(vm.state().results[0].id, QStringLiteral("salem"));
    }

    void pickerAddsByIdOrByName()
    {
        std::optional<Subject> closed;
        ConstituencyPickerViewModel vm(services(), [&closed](const Subject& s) { closed = s; });
        CanonicalConstituency entry;
        entry.id = QStringLiteral("c42");
        vm.pick(entry);
        QTRY_VERIFY(closed);
        QCOMPARE(_scope.calls, QStringList({ "add:c42|-|-" }));

        closed.reset();
        vm.setCustomMode(true);
        QVERIFY(!vm.canAddCustom());
        vm.setCustomName("  Ward 7 ");
        vm.addCustom();
        QTRY_VERIFY(closed);
        QCOMPARE(_scope.calls.last(), QStringLiteral("add:-|REGION|Ward 7"));

        _scope.failWrites = true;
        closed.reset();
        vm.addCustom();
        QTRY_COMPARE(toastTitles(), QStringList({ "Could not add" }));
        QVERIFY(!closed);
        QVERIFY(!vm.state().adding);
        QVERIFY(loggedLine(_f->debugLines, "[CanonicalPickerDialog] custom add failed: "));
        vm.pick(entry);
        QTRY_COMPARE(toastTitles().size(), 2);
        QVERIFY(loggedLine(_f->debugLines, "[CanonicalPickerDialog] pick failed: "));
        CanonicalConstituency detail;
        detail.state = "TN";
        detail.district = "Coimbatore";
        detail.level = "LOK_SABHA";
        QCOMPARE(
            ConstituencyPickerViewModel::resultDetail(detail), QStringLiteral("TN · Coimbatore · LOK_SABHA"));
    }

    // --- The place form.

    void partialFailureWording_data()
    {
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("attempted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("written, 1 of 3")
            << true << 1 << 3 << "Branch saved. 1 of 3 accounts couldn't be updated. Press Save to retry.";
        QTest::newRow("written, 1 of 1")
            << true << 1 << 1 << "Branch saved. 1 of 1 account couldn't be updated. Press Save to retry.";
        QTest::newRow("not written, 2 of 2")
            << false << 2 << 2 << "2 of 2 accounts couldn't be updated. Press Save to retry.";
    }

    void partialFailureWording()
    {
        QFETCH(bool, written);
        QFETCH(int, failed);
        QFETCH(int, attempted);
        QFETCH(QString, expected);
        QCOMPARE(BranchFormViewModel::partialFailureText("Branch", written, failed, attempted), expected);
    }

    void formTitlesNounsAndCoverage()
    {
        _places = { place("p1", "North") };
        _streams = { stream("split", { "p1" }), stream("whole", {}, "amazon_seller_central") };
        BranchFormViewModel adding("REGION", std::nullopt, services(), {});
        QCOMPARE(adding.title(), QStringLiteral("Add a constituency"));
        QVERIFY(!adding.canSave());
        adding.loadCoverage();
        QTRY_VERIFY(!adding.state().coverageLoading());
        QVERIFY(adding.showsCoverage()); // one place plus the new one
        QCOMPARE(ids(adding.splitStreams()), QStringList({ "split" }));
        QCOMPARE(ids(adding.wholeBusinessStreams()), QStringList({ "whole" }));
        QVERIFY(!adding.isOn(adding.splitStreams()[0]));
        QCOMPARE(adding.wholeBusinessLine(adding.wholeBusinessStreams()[0]),
            QStringLiteral("Already sorted by listing, not by constituency."));

        _places.clear();
        BranchFormViewModel first("ORGANIZATION", std::nullopt, services(), {});
        first.loadCoverage();
        QTRY_VERIFY(!first.state().coverageLoading());
        QVERIFY(!first.showsCoverage()); // the first place of the business

        _places = { place("p1", "North"), place("p2", "South") };
        BranchFormViewModel editing({}, subject("p1", "North", "FARM"), services(), {});
        QCOMPARE(editing.title(), QStringLiteral("Edit farm"));
        editing.loadCoverage();
        QTRY_VERIFY(!editing.state().coverageLoading());
        const LocationScopedStream split = editing.splitStreams()[0];
        QVERIFY(editing.isOn(split));
        QVERIFY(editing.isLockedToThisPlace("split"));
        QVERIFY(editing.toggleRowLines(split).last().startsWith("The only farm this covers right now."));
        editing.toggleStream("split", false); // the last place of a split stream stays
        QCOMPARE(editing.state().workingPlaces.value("split"), QStringList({ "p1" }));

        LocationScopedStream paused = stream("paused", { "p2" }, "square", "PAUSED");
        paused.accountName = QStringLiteral("Main till");
        QCOMPARE(editing.toggleRowLines(paused),
            QStringList({ "Main till", "Paused right now. You can still say whether this farm uses it." }));
    }

    void newPlaceIsWrittenFirstThenStreamsWithItsId()
    {
        _places = { place("p1", "North") };
        _streams = { stream("a", { "p1" }), stream("b", { "p1" }), stream("c", { "p1" }) };
        int left = 0;
        BranchFormViewModel::Effects effects;
        effects.leaveSaved = [&left] { ++left; };
        BranchFormViewModel vm("ORGANIZATION", std::nullopt, services(), effects);
        vm.loadCoverage();
        QTRY_VERIFY(!vm.state().coverageLoading());
        vm.setName("  South  ");
        vm.toggleStream("a", true);
        vm.toggleStream("b", true);
        vm.toggleStream("c", true);
        vm.toggleStream("c", false); // on and off again: left out
        QCOMPARE(vm.state().workingPlaces.value("a"), QStringList({ "p1", "__draft_branch__" }));
        vm.submit();
        QTRY_COMPARE(left, 1);
        QCOMPARE(_scope.calls, QStringList({ "add:-|ORGANIZATION|South" }));
        QCOMPARE(_patches, QStringList({ "a:[p1,new-1]", "b:[p1,new-1]" }));
        QCOMPARE(toastTitles(), QStringList({ "Branch added" }));
        QCOMPARE(vm.state().places.size(), 2);
    }

    void aFailedStreamIsRetriedAloneAndThePlaceIsNotAddedTwice()
    {
        _places = { place("p1", "North") };
        _streams
            = { stream("a", { "p1" }), stream("b", { "p1" }), stream("c", { "p1" }), stream("d", { "p1" }) };
        _patchFailures = { { "b", 1 }, { "c", 2 } };
        int left = 0;
        BranchFormViewModel::Effects effects;
        effects.leaveSaved = [&left] { ++left; };
        BranchFormViewModel vm("ORGANIZATION", std::nullopt, services(), effects);
        vm.loadCoverage();
        QTRY_VERIFY(!vm.state().coverageLoading());
        vm.setName("South");
        for (const char* id : { "a", "b", "c" })
            vm.toggleStream(id, true);
        vm.submit();
        QTRY_VERIFY(vm.state().banner);
        // The unreadable answer of "c" counts as saved.
        QCOMPARE(*vm.state().banner,
            QStringLiteral("Branch saved. 1 of 3 accounts couldn't be updated. Press Save to retry."));
        QCOMPARE(vm.patchState("b"), StreamPatchState::error);
        QCOMPARE(vm.patchState("c"), StreamPatchState::idle);
        QVERIFY(vm.toggleRowLines(vm.state().streams[1])
                    .contains("Couldn't save this one. Press Save to retry."));
        QCOMPARE(left, 0);
        QVERIFY(vm.hasUnsavedChanges());

        // Retry: only "b" again, no second add.
        _patches.clear();
        _patchFailures.clear();
        vm.submit();
        QTRY_COMPARE(left, 1);
        QCOMPARE(_patches, QStringList({ "b:[p1,new-1]" }));
        QCOMPARE(_scope.calls, QStringList({ "add:-|ORGANIZATION|South" }));
        QCOMPARE(vm.effectiveBranchId(), QStringLiteral("new-1"));
        QVERIFY(!vm.state().banner);
    }

    void aNameChangeAfterAPartialFailureRenamesThePlaceWritten()
    {
        _places = { place("p1", "North") };
        _streams = { stream("a", { "p1" }) };
        _patchFailures = { { "a", 1 } };
        BranchFormViewModel vm("ORGANIZATION", std::nullopt, services(), {});
        vm.loadCoverage();
        QTRY_VERIFY(!vm.state().coverageLoading());
        vm.setName("South");
        vm.toggleStream("a", true);
        vm.submit();
        QTRY_VERIFY(vm.state().banner);
        QCOMPARE(*vm.state().banner,
            QStringLiteral("Branch saved. 1 of 1 account couldn't be updated. Press Save to retry."));
        vm.setName("South Two");
        vm.submit();
        QTRY_COMPARE(_scope.calls.size(), 2);
        QCOMPARE(_scope.calls.last(), QStringLiteral("rename:new-1|South Two"));
    }

    void editingWritesOnlyWhatChanged()
    {
        _places = { place("p1", "North"), place("p2", "South") };
        _streams = { stream("a", { "p2" }), stream("b", { "p2", "p1" }) };
        int left = 0;
        BranchFormViewModel::Effects effects;
        effects.leaveSaved = [&left] { ++left; };
        BranchFormViewModel vm({}, subject("p1", " North ", "ORGANIZATION"), services(), effects);
        vm.loadCoverage();
        QTRY_VERIFY(!vm.state().coverageLoading());
        vm.setName("North");
        QVERIFY(!vm.hasUnsavedChanges());
        vm.submit();
        QTRY_COMPARE(left, 1);
        QVERIFY(_scope.calls.isEmpty());
        QVERIFY(_patches.isEmpty());
        QCOMPARE(toastTitles(), QStringList({ "Saved" }));

        vm.toggleStream("a", true);
        vm.submit();
        QTRY_COMPARE(left, 2);
        QCOMPARE(_patches, QStringList({ "a:[p2,p1]" }));
        QVERIFY(_scope.calls.isEmpty());
    }

    void blankNamesAndFailedPlaceWrites()
    {
        BranchFormViewModel vm("FARM", std::nullopt, services(), {});
        vm.loadCoverage();
        QTRY_VERIFY(!vm.state().coverageLoading());
        vm.setName("   ");
        vm.submit();
        QTRY_COMPARE(vm.state().nameError, std::optional<QString>("Name is required"));
        QCOMPARE(_toasts.size(), 1);
        QVERIFY(_toasts[0].endsWith("Add a name first|The farm needs a name before it can be saved."));
        vm.setName("Hill farm");
        QVERIFY(!vm.state().nameError);

        _scope.failWrites = true;
        vm.submit();
        QTRY_COMPARE(_toasts.size(), 2);
        QVERIFY(_toasts[1].endsWith("Could not save|Please try again."));
        QVERIFY(!vm.state().saving());
        QVERIFY(_f->debugLines.join('\n').contains("[BranchFormPage] branch write failed: "));
    }

    void theLeaveGuardsThreeAnswers()
    {
        _places = { place("p1", "North") };
        _streams = { stream("a", { "p1" }) };
        BranchFormViewModel vm({}, subject("p1", "North", "ORGANIZATION"), services(), {});
        vm.loadCoverage();
        QTRY_VERIFY(!vm.state().coverageLoading());
        QVERIFY(runTask(vm.mayLeave()));
        QCOMPARE(_unsavedAsked, 0);

        vm.setName("North Two");
        _unsavedAnswer = UnsavedChangesChoice::cancel;
        QVERIFY(!runTask(vm.mayLeave()));
        _unsavedAnswer.reset(); // dismissed
        QVERIFY(!runTask(vm.mayLeave()));
        _unsavedAnswer = UnsavedChangesChoice::discard;
        QVERIFY(runTask(vm.mayLeave()));
        QVERIFY(_scope.calls.isEmpty());

        // Save leaves only when the save worked.
        _unsavedAnswer = UnsavedChangesChoice::save;
        _scope.failWrites = true;
        QVERIFY(!runTask(vm.mayLeave()));
        _scope.failWrites = false;
        QVERIFY(runTask(vm.mayLeave()));
        QCOMPARE(_scope.calls.last(), QStringLiteral("rename:p1|North Two"));
        QCOMPARE(_unsavedAsked, 5);
    }

    // --- The pages.

    void thePlacesPageShowsRowsStripsAndSections()
    {
        _scope.subjects = { subject("r1", "Coimbatore", "REGION"), subject("b1", "North", "ORGANIZATION") };
        _streams = { stream("s1", { "b1" }), stream("s2", {}), stream("s3", { "old" }) };
        OperatesSubjectsPage page(services());
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(!page.viewModel()->state().loading());
        QTRY_VERIFY(page.findChild<PlaceSubjectRow*>("subject-b1"));
        auto* strip = page.findChild<PlaceCoverageStrip*>("branch-coverage-b1");
        QVERIFY(strip);
        strip->setExpanded(true);
        QVERIFY(strip->isExpanded());

        // A canonical row renames in place; the typed text survives a rebuild.
        auto* row = page.findChild<PlaceSubjectRow*>("subject-r1");
        row->setSubject(subject("r1", "Coimbatore North", "REGION"));
        QCOMPARE(row->field()->text(), QStringLiteral("Coimbatore North"));
    }

    void thePlacesPageWithoutPlacesAndThePickersCustomView()
    {
        _streams = { stream("s2", {}) };
        OperatesSubjectsPage page(services());
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(!page.viewModel()->state().loading());
        QTRY_VERIFY(page.findChild<QWidget*>("emptyState"));
        QStringList texts;
        for (KitLabel* label : page.findChild<QWidget*>("emptyState")->findChildren<KitLabel*>())
            texts << label->text();
        QVERIFY(texts.contains("Tell me what you run and I'll watch each one for you."));
        QVERIFY(!page.findChild<PlaceCoverageStrip*>());

        int cancelled = 0;
        ConstituencyPicker picker(
            services(), [](const Subject&) {}, nullptr, [&cancelled] { ++cancelled; });
        picker.show();
        picker.viewModel()->setCustomMode(true);
        texts.clear();
        for (KitLabel* label : picker.findChildren<KitLabel*>())
            if (label->isVisible())
                texts << label->text();
        QVERIFY(texts.contains("Add a constituency"));
        QVERIFY(texts.contains("I'll watch this as a custom constituency. You can rename it any time."));
        auto* back = picker.findChild<QWidget*>("backToSearch");
        QVERIFY(back);
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_VERIFY(!picker.viewModel()->state().customMode);
        for (TextActionButton* button : picker.findChildren<TextActionButton*>())
            if (button->isVisible() && button->text() == QStringLiteral("Cancel"))
                QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(cancelled, 1);
    }

    void theFormPageShowsTheBannerAfterAPartialFailure()
    {
        _places = { place("p1", "North") };
        _streams = { stream("a", { "p1" }) };
        _patchFailures = { { "a", 1 } };
        BranchFormPage page("ORGANIZATION", std::nullopt, services());
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(!page.viewModel()->state().coverageLoading());
        page.nameField()->setText("South");
        QCOMPARE(page.viewModel()->state().name, QStringLiteral("South"));
        page.viewModel()->toggleStream("a", true);
        page.viewModel()->submit();
        QTRY_VERIFY(page.viewModel()->state().banner);
        QVERIFY(page.saveButton()->isEnabled());
        QVERIFY(page.findChildren<KitLabel*>().size() > 3);
    }

    void reorderedListsCountAsUnchanged()
    {
        QVERIFY(BranchFormViewModel::sameSet({ "a", "b" }, { "b", "a" }));
        QVERIFY(!BranchFormViewModel::sameSet({ "a" }, { "a", "b" }));
        QVERIFY(BranchFormViewModel::sameSet({}, {}));
    }
};

VESK_TEST_MAIN(TstOperatingPlaces)
#include "tst_operating_places.moc"
