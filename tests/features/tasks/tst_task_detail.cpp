#include "features/tasks/task_choice_popup.h"
#include "features/tasks/task_detail_page.h"
#include "features/tasks/task_detail_view_model.h"
#include "features/tasks/task_history_wording.h"
#include "features/tasks/task_photos.h"
#include "features/tasks/task_voice_player.h"
#include "feed_recorder.h"
#include "net/net_fixture.h"
#include "platform/audio/fake_audio_stream_player.h"
#include "recording_presenter.h"
#include "tasks_fixture.h"
#include "test_environment.h"

#include "fake_wait.h"
#include "ui/content/media_tile.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/kit_label.h"
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

namespace { } // namespace

// The task page's view model against a loopback host, and the history's
// sentences.
class TstTaskDetail : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    RecordingPresenter _presenter;
    QStringList& _shown = _presenter.shown;
    std::optional<bool>& _confirm = _presenter.confirmAnswer;
    std::optional<QString>& _typed = _presenter.promptAnswer;
    QList<std::pair<bool, QString>> _closed; // (task handed back, fallback)

    TasksServices services()
    {
        TasksServices s;
        s.client = _f->client.get();
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) { return toast.title; };
        _presenter.confirmLine = [](const FeaturePresenter::Confirm& request) -> QString {
            return QStringLiteral("ask:") + request.title + QLatin1Char('|') + request.body;
        };
        s.presenter = _presenter.presenter();
        s.closeWith = [this](std::any result, QString fallback) {
            _closed << std::pair { std::any_cast<Task>(&result) != nullptr, fallback };
        };
        s.hasPermission = [](QString) { return true; };
        return s;
    }

    void serveTask(const Json& task)
    {
        _f->api.onJson("GET", "/tasks/:id", 200, dataOf(task));
        _f->api.onJson(
            "GET", "/teams/members", 200, Json { { "status", "success" }, { "data", Json::array() } });
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _shown.clear();
        _confirm.reset();
        _typed.reset();
        _closed.clear();
    }
    void cleanup() { _f.reset(); }

    void loadStatesAndSnapshot()
    {
        _f->api.onSequence("GET", "/tasks/:id",
            { FakeReply::json(200, dataOf(taskJson("t 1", "in_progress", Json { { "description", "  " } }))),
                FakeReply::json(404, Json::object()) });
        TaskDetailViewModel vm(services(), "t 1");
        QVERIFY(!vm.buildScreenSnapshot());
        vm.load();
        QTRY_VERIFY(vm.state().loaded.isSettled());
        QCOMPARE(_f->api.lastRequest("GET", "/tasks/:id").rawPath, QStringLiteral("/tasks/t%201"));
        const std::optional<ScreenSnapshot> snapshot = vm.buildScreenSnapshot();
        QVERIFY(snapshot);
        QCOMPARE(snapshot->modules.first().moduleId, QStringLiteral("tasks.detail"));
        // A blank description and no due date: only id, title and status.
        QCOMPARE_JSON(snapshot->modules.first().envelope,
            (Json { { "id", "t 1" }, { "title", "Task t 1" }, { "status", "in_progress" } }));
        vm.load();
        QTRY_VERIFY(vm.state().loaded.isSettled());
        QCOMPARE(vm.state().loaded.error(), QStringLiteral("Task not found."));
    }

    void editsSendOnlyChanges()
    {
        serveTask(taskJson("t1", "PENDING", Json { { "description", "Old" } }));
        _f->api.onSequence("PUT", "/tasks/:id",
            { FakeReply::json(200, dataOf(taskJson("t1"))), FakeReply::json(200, Json::object()),
                FakeReply::json(200, dataOf(taskJson("t1"))) });
        TaskDetailViewModel vm(services(), "t1");
        vm.load();
        QTRY_VERIFY(vm.state().loaded.isSettled());
        vm.commitTitle("   ");
        vm.commitTitle(" Task t1 ");
        vm.commitDescription(" Old ");
        QCOMPARE(_f->api.count("PUT", "/tasks/:id"), 0);

        vm.commitTitle("  New title ");
        QTRY_COMPARE(_f->api.count("GET", "/tasks/:id"), 2); // reloaded
        QCOMPARE_JSON(_f->api.lastRequest("PUT", "/tasks/:id").json(), (Json { { "title", "New title" } }));
        QTRY_VERIFY(vm.state().loaded.isSettled());
        vm.commitDescription("Other");
        QTRY_COMPARE(_shown, QStringList({ "Could not save the description" }));
        vm.commitDescription("");
        QTRY_COMPARE(_f->api.count("PUT", "/tasks/:id"), 3);
        QCOMPARE_JSON(_f->api.lastRequest("PUT", "/tasks/:id").json(), (Json { { "description", "" } }));
    }

    void doneCancelAndDelete()
    {
        serveTask(taskJson("t1", "CANCELLED"));
        _f->api.onJson("PUT", "/tasks/:id/status", 200, Json::object());
        _f->api.onSequence("DELETE", "/tasks/:id",
            { FakeReply::json(500, Json::object()), FakeReply::json(200, Json::object()) });
        TaskDetailViewModel vm(services(), "t1");
        vm.load();
        QTRY_VERIFY(vm.state().loaded.isSettled());
        QVERIFY(!vm.offersCancel());
        // A cancelled task is marked done.
        vm.toggleDone();
        QTRY_COMPARE(_shown, QStringList({ "Could not mark done" }));
        QCOMPARE_JSON(_f->api.lastRequest().json(), (Json { { "status", "COMPLETED" } }));

        _shown.clear();
        _confirm = false;
        vm.deleteTask();
        QTRY_COMPARE(_shown.size(), 1);
        QCOMPARE(_shown.first(),
            QStringLiteral("ask:Delete this task?|\"Task t1\" will be removed. Any steps under it go too."));
        QCOMPARE(_f->api.count("DELETE", "/tasks/:id"), 0);
        _confirm = true;
        vm.deleteTask();
        QTRY_COMPARE(_shown.last(), QStringLiteral("Could not delete the task"));
        QVERIFY(_closed.isEmpty());
        FeedRecorder feed({ ChangeKind::task });
        vm.deleteTask();
        QTRY_COMPARE(_closed.size(), 1);
        QCOMPARE(_closed.first(), (std::pair<bool, QString> { false, "/tasks" }));
        QTRY_COMPARE(
            feed.changes.last(), (Change { ChangeKind::task, QStringLiteral("t1"), ChangeWhat::deleted }));

        // Back hands nothing: the changes went to the change feed.
        vm.back();
        QCOMPARE(_closed.last(), (std::pair<bool, QString> { false, "/tasks" }));
    }

    void linksAndSteps()
    {
        serveTask(taskJson("t1", "PENDING",
            Json { { "depth", 2 },
                { "dependsOn",
                    Json::array(
                        { Json { { "dependencyId", "d/1" }, { "id", "t2" }, { "title", "Other" } } }) } }));
        _f->api.onJson("DELETE", "/tasks/:id/dependencies/:dep", 200, Json::object());
        TaskDetailViewModel vm(services(), "t1");
        vm.load();
        QTRY_VERIFY(vm.state().loaded.isSettled());
        vm.addStep();
        QCOMPARE(_shown, QStringList({ "Can't nest steps any deeper." }));
        vm.removeDependency(vm.task()->dependsOn.first());
        QTRY_VERIFY(_f->api.count("DELETE", "/tasks/:id/dependencies/:dep") == 1);
        QCOMPARE(_f->api.lastRequest("DELETE", "/tasks/:id/dependencies/:dep").rawPath,
            QStringLiteral("/tasks/t1/dependencies/d%2F1"));
    }

    void notes()
    {
        serveTask(taskJson("t1", "PENDING",
            Json { { "history",
                Json::array({ Json { { "changeType", "PROGRESS_NOTE" }, { "comment", "old" },
                                  { "createdAt", "2026-01-01T00:00:00Z" } },
                    Json { { "changeType", "status" }, { "createdAt", "2026-01-03T00:00:00Z" } },
                    Json { { "changeType", "progress_note" }, { "comment", "new" },
                        { "createdAt", "2026-01-02T00:00:00Z" } } }) } }));
        _f->api.onJson("POST", "/tasks/:id/updates", 200, dataOf(Json { { "changeType", "progress_note" } }));
        TaskDetailViewModel vm(services(), "t1");
        vm.load();
        QTRY_VERIFY(vm.state().loaded.isSettled());
        const QList<TaskHistoryEntry> updates = vm.updates();
        QCOMPARE(updates.size(), 2);
        QCOMPARE(updates.first().comment, std::optional<QString>("new"));
        _typed = QString("   ");
        vm.addUpdate();
        QTRY_COMPARE(_shown, QStringList({ "prompt:Add a note" }));
        QCOMPARE(_f->api.count("POST", "/tasks/:id/updates"), 0);
        _typed = QString(" Called them ");
        vm.addUpdate();
        QTRY_COMPARE(_f->api.count("POST", "/tasks/:id/updates"), 1);
        QCOMPARE_JSON(
            _f->api.lastRequest("POST", "/tasks/:id/updates").json(), (Json { { "note", "Called them" } }));
    }

    void onlyWebFilesLeaveTheApp()
    {
        serveTask(taskJson("t1"));
        TasksServices s = services();
        QList<QUrl> opened;
        bool opens = true;
        s.openExternal = [&opened, &opens](QUrl address) {
            opened << address;
            return opens;
        };
        TaskDetailViewModel vm(s, "t1");
        const QList<std::pair<QString, bool>> cases { { "https://cdn.example.com/a.pdf", true },
            { "http://127.0.0.1:9999/f.png", true }, { "file:///C:/Windows/System32/calc.exe", false },
            { "javascript:alert(1)", false }, { "ftp://host/file", false }, { "", false },
            { "https:///nohost", false } };
        for (const auto& [url, leaves] : cases) {
            opened.clear();
            _shown.clear();
            Attachment a;
            a.fileName = "f";
            if (!url.isEmpty())
                a.url = url;
            vm.openAttachment(a);
            QCOMPARE(opened.size(), leaves ? 1 : 0);
            QCOMPARE(_shown, leaves ? QStringList() : QStringList { "Could not open that file" });
        }
        // Nothing could open it.
        opens = false;
        Attachment a;
        a.url = QString("https://cdn.example.com/a.pdf");
        vm.openAttachment(a);
        QCOMPARE(_shown.last(), QStringLiteral("Could not open that file"));
    }

    // Tags: an added one is trimmed and lower-cased and joins the own tags
    // unless already there (case counts); only an own tag is removed; the
    // field shows the first eight as chips, then "+ tag" or "Not tagged".
    void tagsOfTheMetaStrip()
    {
        const Json own = Json::array({ "Alpha", "q3" });
        Json effective = Json::array({ "Alpha", "q3" });
        for (int i = 0; i < 8; ++i)
            effective.push_back("from-goal-" + std::to_string(i));
        serveTask(taskJson("t1", "PENDING", Json { { "tags", own }, { "effectiveTags", effective } }));
        _f->api.onJson("PUT", "/tasks/:id", 200, dataOf(taskJson("t1")));
        TaskDetailPage page("t1", services());
        page.resize(1200, 700);
        page.show();
        TaskDetailViewModel* vm = page.viewModel();
        QTRY_VERIFY(vm->state().loaded.isSettled());
        QWidget* field = nullptr;
        QTRY_VERIFY((field = page.findChild<QWidget*>("taskTagsField")));
        QCOMPARE(field->findChildren<ElegantToneChip*>().size(), 8);
        QCOMPARE(field->findChildren<ElegantToneChip*>().first()->text(), QStringLiteral("#Alpha"));
        QCOMPARE(
            page.findChild<QWidget*>("taskAddTag")->findChild<KitLabel*>()->text(), QStringLiteral("+ tag"));

        const auto sent
            = [this](int count) { return fakeSettle() && _f->api.count("PUT", "/tasks/:id") == count; };
        _typed = QStringLiteral("  Q3 ");
        vm->addTag();
        QVERIFY(sent(0));
        QCOMPARE(_shown.filter("prompt:"), QStringList { "prompt:Add tag" });
        _typed = QStringLiteral("   ");
        vm->addTag();
        QVERIFY(sent(0));
        _typed = QStringLiteral(" alpha");
        vm->addTag();
        QTRY_COMPARE(_f->api.count("PUT", "/tasks/:id"), 1);
        QCOMPARE_JSON(_f->api.lastRequest("PUT", "/tasks/:id").json(),
            (Json { { "tags", Json::array({ "Alpha", "q3", "alpha" }) } }));
        QTRY_VERIFY(vm->state().loaded.isSettled());
        vm->removeTag("from-goal-1");
        QVERIFY(sent(1));
        vm->removeTag("q3");
        QTRY_COMPARE(_f->api.count("PUT", "/tasks/:id"), 2);
        QCOMPARE_JSON(
            _f->api.lastRequest("PUT", "/tasks/:id").json(), (Json { { "tags", Json::array({ "Alpha" }) } }));

        _f->api.onJson("PUT", "/tasks/:id", 500, Json::object());
        _typed = QStringLiteral("new");
        vm->addTag();
        QTRY_VERIFY(_shown.contains("Could not add tag"));
        vm->removeTag("Alpha");
        QTRY_VERIFY(_shown.contains("Could not remove tag"));

        // A task with no tags reads "Not tagged".
        serveTask(taskJson("t1"));
        vm->load();
        QTRY_VERIFY(page.findChild<QWidget*>("taskAddTag")
            && page.findChild<QWidget*>("taskAddTag")->findChild<KitLabel*>()->text() == "Not tagged");
    }

    // The strip's assignee sheet: "Yourself" first, each member once, the
    // signed-in user only as "Yourself"; choosing "Yourself" while assigned
    // to oneself sends the empty assignee; the present one sends nothing.
    void assigneeSheet()
    {
        const auto user = [](const QString& id, const std::optional<QString>& name, const QString& email) {
            User u;
            u.id = id;
            u.name = name;
            u.email = email;
            return u;
        };
        const QList<User> users { user("me", QString("Me"), "me@x.test"),
            user("a", QString("Ann"), "ann@x.test"), user("a", QString("Ann again"), "ann2@x.test"),
            user("b", std::nullopt, "bo@x.test") };
        const auto labels = [](const QList<TaskChoice>& choices) {
            QStringList out;
            for (const TaskChoice& c : choices)
                out << c.value + QLatin1Char('=') + c.label + (c.current ? QStringLiteral("*") : QString());
            return out;
        };
        Task mine = Task::fromJson(taskJson("t1", "PENDING", Json { { "assignedTo", "me" } }));
        QCOMPARE(labels(TaskDetailViewModel::assigneeSheet(mine, users, "me")),
            (QStringList { "=Yourself*", "a=Ann · ann@x.test", "b=bo@x.test" }));
        Task ann = Task::fromJson(taskJson("t1", "PENDING", Json { { "assignedTo", "a" } }));
        QCOMPARE(labels(TaskDetailViewModel::assigneeSheet(ann, users, "me")),
            (QStringList { "=Yourself", "a=Ann · ann@x.test*", "b=bo@x.test" }));

        serveTask(taskJson("t1", "PENDING", Json { { "assignedTo", "me" } }));
        _f->api.onJson("PUT", "/tasks/:id", 200, dataOf(taskJson("t1")));
        TasksServices s = services();
        s.signedInUserId = [] { return QStringLiteral("me"); };
        QList<std::optional<QString>> answers;
        QStringList titles;
        s.chooseFromList = [&](QString title, QList<TaskChoice>) -> QCoro::Task<std::optional<QString>> {
            titles << title;
            co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
        TaskDetailViewModel vm(s, "t1");
        vm.load();
        QTRY_VERIFY(vm.state().loaded.isSettled());
        answers = { std::nullopt, QString("me"), QString() };
        vm.pickAssignee(); // dismissed
        vm.pickAssignee(); // the present assignee
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("PUT", "/tasks/:id"), 0);
        vm.pickAssignee(); // "Yourself" while assigned to oneself
        QTRY_COMPARE(_f->api.count("PUT", "/tasks/:id"), 1);
        QCOMPARE(titles, (QStringList { "Assign to", "Assign to", "Assign to" }));
        QCOMPARE_JSON(_f->api.lastRequest("PUT", "/tasks/:id").json(), (Json { { "assignedTo", nullptr } }));
        QTRY_VERIFY(vm.state().loaded.isSettled());
        _f->api.onJson("PUT", "/tasks/:id", 500, Json::object());
        answers = { QString("b") };
        vm.pickAssignee();
        QTRY_VERIFY(_shown.contains("Could not assign"));
    }

    // The strip's status and priority popups: their own entries with the
    // current one marked, the current value sending nothing, a change
    // reloading the task and a failure naming what failed.
    void statusAndPriorityPopups()
    {
        const auto labels = [](const QList<TaskChoice>& choices) {
            QStringList out;
            for (const TaskChoice& c : choices)
                out << c.value + QLatin1Char('=') + c.label + (c.current ? QStringLiteral("*") : QString());
            return out;
        };
        QCOMPARE(labels(TaskDetailViewModel::metaStatusMenu("in_progress")),
            (QStringList {
                "PENDING=Not started", "IN_PROGRESS=Working on it*", "BLOCKED=Stuck", "COMPLETED=Done" }));
        QCOMPARE(labels(TaskDetailViewModel::metaStatusMenu("CANCELLED")),
            (QStringList {
                "PENDING=Not started", "IN_PROGRESS=Working on it", "BLOCKED=Stuck", "COMPLETED=Done" }));
        QCOMPARE(labels(TaskDetailViewModel::priorityMenu("low")),
            (QStringList { "HIGH=High priority", "MEDIUM=Medium priority", "LOW=Low priority*" }));

        serveTask(taskJson("t1", "BLOCKED", Json { { "priority", "high" } }));
        _f->api.onJson("PUT", "/tasks/:id/status", 200, dataOf(taskJson("t1", "COMPLETED")));
        _f->api.onJson("PUT", "/tasks/:id", 200, dataOf(taskJson("t1")));
        TasksServices s = services();
        QList<std::optional<QString>> answers;
        QList<QStringList> shownChoices;
        s.chooseFromList = [&](QString, QList<TaskChoice> choices) -> QCoro::Task<std::optional<QString>> {
            shownChoices << labels(choices);
            co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
        TaskDetailViewModel vm(s, "t1");
        vm.load();
        QTRY_VERIFY(vm.state().loaded.isSettled());
        answers = { std::nullopt, QString("BLOCKED"), std::nullopt, QString("HIGH") };
        vm.pickMetaStatus(); // dismissed
        vm.pickMetaStatus(); // the present status
        vm.pickPriority(); // dismissed
        vm.pickPriority(); // the present priority, whatever its case
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("PUT", "/tasks/:id/status"), 0);
        QCOMPARE(_f->api.count("PUT", "/tasks/:id"), 0);
        QCOMPARE(shownChoices.size(), 4);
        QVERIFY(shownChoices[0].contains("BLOCKED=Stuck*"));
        QVERIFY(shownChoices[2].contains("HIGH=High priority*"));

        answers = { QString("COMPLETED") };
        vm.pickMetaStatus();
        QTRY_COMPARE(_f->api.count("GET", "/tasks/:id"), 2); // reloaded
        QCOMPARE_JSON(
            _f->api.lastRequest("PUT", "/tasks/:id/status").json(), (Json { { "status", "COMPLETED" } }));
        QTRY_VERIFY(vm.state().loaded.isSettled());
        answers = { QString("LOW") };
        vm.pickPriority();
        QTRY_COMPARE(_f->api.count("GET", "/tasks/:id"), 3);
        QCOMPARE_JSON(_f->api.lastRequest("PUT", "/tasks/:id").json(), (Json { { "priority", "LOW" } }));
        QTRY_VERIFY(vm.state().loaded.isSettled());
        QVERIFY(_shown.isEmpty());

        _f->api.onJson("PUT", "/tasks/:id/status", 500, Json::object());
        _f->api.onJson("PUT", "/tasks/:id", 500, Json::object());
        answers = { QString("PENDING"), QString("MEDIUM") };
        vm.pickMetaStatus();
        QTRY_COMPARE(_shown, QStringList({ "Could not change status" }));
        vm.pickPriority();
        QTRY_COMPARE(_shown, QStringList({ "Could not change status", "Could not change priority" }));
        QCOMPARE(_f->api.count("GET", "/tasks/:id"), 3);

        // Without scripted faces: the popups open at the chip, 220 and 200
        // wide, with no heading.
        _f->api.onJson("PUT", "/tasks/:id", 200, dataOf(taskJson("t1")));
        s.chooseFromList = nullptr;
        TaskDetailViewModel live(s, "t1");
        live.load();
        QTRY_VERIFY(live.state().loaded.isSettled());
        QWidget window;
        window.resize(600, 500);
        auto* chip = new QWidget(&window);
        chip->setGeometry(40, 40, 80, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        live.pickMetaStatus(taskChoicePopupAt(chip));
        TaskChoicePopup* popup = nullptr;
        QTRY_VERIFY((popup = window.findChild<TaskChoicePopup*>()));
        QCOMPARE(popup->width(), 220);
        QCOMPARE(popup->shownValues(), QStringList({ "PENDING", "IN_PROGRESS", "BLOCKED", "COMPLETED" }));
        QVERIFY(popup->geometry().top() >= chip->mapToGlobal(QPoint(0, chip->height())).y());
        for (const KitLabel* label : popup->findChildren<KitLabel*>())
            QVERIFY(label->text() != QLatin1String("Status"));
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(!window.findChild<TaskChoicePopup*>());
        live.pickPriority(taskChoicePopupAt(chip));
        QTRY_VERIFY((popup = window.findChild<TaskChoicePopup*>()));
        QCOMPARE(popup->width(), 200);
        QCOMPARE(popup->shownValues(), QStringList({ "HIGH", "MEDIUM", "LOW" }));
        popup->pick("LOW");
        QTRY_COMPARE(_f->api.count("GET", "/tasks/:id"), 5);
        QCOMPARE_JSON(_f->api.lastRequest("PUT", "/tasks/:id").json(), (Json { { "priority", "LOW" } }));
    }

    // A picture file's tile shows its picture through the kit's image
    // source, for web addresses only: a file address is never read.
    void pictureTilesUseTheImageSource()
    {
        const Json attachments = Json::array({
            Json { { "id", "i" }, { "fileType", "IMAGE" }, { "fileName", "b.png" },
                { "url", "http://127.0.0.1:1/b.png" } },
            Json { { "id", "x" }, { "fileType", "IMAGE" }, { "fileName", "local.png" },
                { "url", "file:///etc/passwd" } },
        });
        serveTask(taskJson("t1", "PENDING", Json { { "attachments", attachments } }));
        QList<QUrl> asked;
        KitImageSource::setFetcher([&asked](const QUrl& url, QObject*, KitImageSource::Done done) {
            asked << url;
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::red);
            done(picture);
        });
        TaskDetailPage page("t1", services());
        page.resize(900, 700);
        page.show();
        QList<MediaTile*> tiles;
        QTRY_COMPARE((tiles = page.findChildren<MediaTile*>()).size(), 2);
        QTRY_COMPARE(tiles[0]->pictureState(), MediaTile::PictureState::loaded);
        QCOMPARE(tiles[1]->pictureState(), MediaTile::PictureState::failed);
        QCOMPARE(asked, QList<QUrl> { QUrl("http://127.0.0.1:1/b.png") });
        KitImageSource::setFetcher({});
    }

    // The add sheet runs the chosen flow; each attach flow uploads what was
    // picked (a photo as its JPEG copy) with its media type and reloads; a
    // cancelled dialog or sheet sends nothing; a failed upload keeps the
    // task and shows its toast.
    void addSheetAndAttachFlows()
    {
        serveTask(taskJson("t 1"));
        _f->api.onJson("POST", "/upload/single", 200, dataOf(Json { { "id", "up-1" } }));
        _f->api.onJson("POST", "/tasks/:id/attachments", 200,
            dataOf(Json { { "id", "a1" }, { "fileType", "DOCUMENT" }, { "fileName", "x" } }));
        QTemporaryDir dir;
        const QString doc = dir.filePath("Plan.pdf");
        {
            QFile f(doc);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4");
        }
        const QString png = dir.filePath("shot.png");
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(QColor(200, 10, 10, 128));
        QVERIFY(picture.save(png));
        const QString voice = dir.filePath("note.m4a");
        {
            QFile f(voice);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("m4a");
        }

        QStringList sheets;
        QList<std::optional<QString>> answers; // what the list sheets answer, in turn
        std::optional<QString> document, photo, recorded;
        TasksServices s = services();
        s.chooseFromList
            = [&](QString title, QList<TaskChoice> choices) -> QCoro::Task<std::optional<QString>> {
            QStringList labels;
            for (const TaskChoice& c : choices)
                labels << c.label;
            sheets << title + QLatin1Char(':') + labels.join(QLatin1Char(','));
            co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
        s.chooseDocumentFile = [&]() -> QCoro::Task<std::optional<QString>> { co_return document; };
        s.choosePhotoFile = [&]() -> QCoro::Task<std::optional<QString>> { co_return photo; };
        s.recordVoiceNote = [&]() -> QCoro::Task<std::optional<QString>> { co_return recorded; };
        const QString copies = dir.filePath("copies");
        s.photoFolder = [copies] { return copies; };
        TaskDetailViewModel vm(s, "t 1");
        vm.load();
        QTRY_VERIFY(vm.state().loaded.isSettled());
        const auto uploads = [this] { return _f->api.count("POST", "/upload/single"); };
        const auto loads = [this] { return _f->api.count("GET", "/tasks/:id"); };

        // The sheet lists the six kinds; dismissing it does nothing.
        vm.showAddSheet();
        QTRY_COMPARE(sheets.size(), 1);
        QCOMPARE(sheets.first(),
            QStringLiteral("What would you like to add?:Step,Dependency,Note,Photo,Voice note,File"));

        // File: cancelled, then chosen (its type from the name).
        answers = { QString("file") };
        vm.showAddSheet();
        QTRY_COMPARE(sheets.size(), 2);
        QVERIFY(fakeSettle());
        QCOMPARE(uploads(), 0);
        document = doc;
        answers = { QString("file") };
        const int before = loads();
        vm.showAddSheet();
        QTRY_COMPARE(_f->api.count("POST", "/tasks/:id/attachments"), 1);
        QCOMPARE(_f->api.lastRequest("POST", "/upload/single").part("file")->contentType,
            QByteArray("application/pdf"));
        QCOMPARE(_f->api.lastRequest("POST", "/tasks/:id/attachments").rawPath,
            QStringLiteral("/tasks/t%201/attachments"));
        QTRY_COMPARE(loads(), before + 1);

        // Photo: the "Add a photo" sheet, then the library; sent as JPEG and
        // the copy is gone afterwards.
        sheets.clear();
        answers = { QString("photo"), QString("library") };
        photo = png;
        vm.showAddSheet();
        QTRY_COMPARE(uploads(), 2);
        QCOMPARE(sheets.last(), QStringLiteral("Add a photo:Choose from library"));
        const FakeRequest sent = _f->api.lastRequest("POST", "/upload/single");
        QCOMPARE(sent.part("file")->contentType, QByteArray("image/jpeg"));
        QVERIFY(sent.part("file")->data.startsWith("\xFF\xD8"));
        QCOMPARE(sent.part("file")->filename, QStringLiteral("shot.jpg"));
        QTRY_VERIFY(QDir(copies).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        // The photo sheet dismissed, and a file that is no picture.
        answers = { QString("photo") };
        vm.showAddSheet();
        QTRY_VERIFY(answers.isEmpty());
        photo = doc;
        _shown.clear();
        answers = { QString("photo"), QString("library") };
        vm.showAddSheet();
        QTRY_COMPARE(_shown, QStringList { "Could not add the photo" });
        QCOMPARE(uploads(), 2);

        // Voice: cancelled, then recorded (sent as audio/mp4).
        answers = { QString("voice") };
        vm.showAddSheet();
        QTRY_VERIFY(answers.isEmpty());
        QVERIFY(fakeSettle());
        QCOMPARE(uploads(), 2);
        recorded = voice;
        answers = { QString("voice") };
        vm.showAddSheet();
        QTRY_COMPARE(uploads(), 3);
        QCOMPARE(
            _f->api.lastRequest("POST", "/upload/single").part("file")->contentType, QByteArray("audio/mp4"));

        // A failed upload: its toast, the task as it was.
        _f->api.onJson("POST", "/upload/single", 500, Json::object());
        _shown.clear();
        answers = { QString("voice") };
        vm.showAddSheet();
        QTRY_COMPARE(_shown, QStringList { "Could not save the voice note" });
        _shown.clear();
        answers = { QString("file") };
        vm.showAddSheet();
        QTRY_COMPARE(_shown, QStringList { "Could not add the file" });
        QVERIFY(vm.task());
    }

    // The copy is upright, opaque and a JPEG; what is no picture gives none.
    void photoCopies()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath("wide.png");
        QImage picture(64, 16, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QVERIFY(picture.save(png));
        const std::optional<QString> copy = task_photos::writeJpegCopy(png, dir.filePath("out"));
        QVERIFY(copy);
        QImageReader reader(*copy);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage read = reader.read();
        QCOMPARE(read.size(), QSize(64, 16));
        // Transparent areas land on white, not black.
        QVERIFY(qGray(read.pixel(10, 8)) > 240);
        QVERIFY(!task_photos::writeJpegCopy(dir.filePath("missing.png"), dir.filePath("out")));
    }

    // Removing asks first with the file's name; only a confirmed 200 reloads.
    void removeFile()
    {
        serveTask(taskJson("t1"));
        _f->api.onJson("DELETE", "/tasks/:id/attachments/:aid", 200, Json::object());
        TaskDetailViewModel vm(services(), "t1");
        vm.load();
        QTRY_VERIFY(vm.state().loaded.isSettled());
        Attachment a;
        a.id = "a/1";
        a.fileName = "Budget.xlsx";
        vm.removeAttachment(a);
        QTRY_COMPARE(
            _shown, QStringList { "ask:Remove file?|\"Budget.xlsx\" will be removed from this task." });
        QCOMPARE(_f->api.count("DELETE", "/tasks/:id/attachments/:aid"), 0);
        _confirm = true;
        const int before = _f->api.count("GET", "/tasks/:id");
        vm.removeAttachment(a);
        QTRY_COMPARE(_f->api.count("DELETE", "/tasks/:id/attachments/:aid"), 1);
        QCOMPARE(_f->api.lastRequest("DELETE", "/tasks/:id/attachments/:aid").rawPath,
            QStringLiteral("/tasks/t1/attachments/a%2F1"));
        QTRY_COMPARE(_f->api.count("GET", "/tasks/:id"), before + 1);
        _f->api.onJson("DELETE", "/tasks/:id/attachments/:aid", 404, Json::object());
        _shown.clear();
        vm.removeAttachment(a);
        QTRY_COMPARE(_shown.size(), 2);
        QCOMPARE(_shown.last(), QStringLiteral("Could not remove the file"));
    }

    // Pictures and videos open the viewer over the task's web pictures and
    // videos; voice notes play through the one player (another note stops
    // the first, the same one pauses it and clears the mark).
    void galleryAndVoiceNotes()
    {
        const Json attachments = Json::array({
            Json { { "id", "d" }, { "fileType", "DOCUMENT" }, { "fileName", "a.pdf" },
                { "url", "https://h.example/a.pdf" } },
            Json { { "id", "i" }, { "fileType", "IMAGE" }, { "fileName", "b.png" },
                { "url", "https://h.example/b.png" } },
            Json { { "id", "x" }, { "fileType", "IMAGE" }, { "fileName", "local.png" },
                { "url", "file:///etc/passwd" } },
            Json { { "id", "v" }, { "fileType", "VIDEO" }, { "fileName", "c.mp4" },
                { "url", "https://h.example/c.mp4" } },
            Json { { "id", "n1" }, { "fileType", "AUDIO" }, { "fileName", "n1.m4a" },
                { "url", "https://h.example/n1.m4a" } },
            Json { { "id", "n2" }, { "fileType", "AUDIO" }, { "fileName", "n2.m4a" },
                { "url", "https://h.example/n2.m4a" } },
        });
        serveTask(taskJson("t1", "PENDING", Json { { "attachments", attachments } }));
        TasksServices s = services();
        QList<std::pair<QStringList, int>> viewed;
        s.showGallery = [&viewed](QList<MediaAsset> gallery, int start) {
            QStringList urls;
            for (const MediaAsset& m : gallery)
                urls << (m.isVideo() ? "video:" : "image:") + m.url;
            viewed << std::pair { urls, start };
        };
        FakeAudioStreamPlayer* fake = nullptr;
        TaskVoicePlayer player([&fake] { return fake = new FakeAudioStreamPlayer; });
        s.voicePlayer = [&player] { return &player; };
        QList<QUrl> outside;
        s.openExternal = [&outside](QUrl u) {
            outside << u;
            return true;
        };
        TaskDetailViewModel vm(s, "t1");
        vm.load();
        QTRY_VERIFY(vm.state().loaded.isSettled());
        const QList<Attachment>& all = vm.task()->attachments;
        QCOMPARE(all.size(), 6);

        vm.openAttachment(all[3]);
        QCOMPARE(viewed.size(), 1);
        QCOMPARE(viewed.first().first,
            QStringList({ "image:https://h.example/b.png", "video:https://h.example/c.mp4" }));
        QCOMPARE(viewed.first().second, 1);
        // A picture whose address is not on the web opens nothing.
        _shown.clear();
        vm.openAttachment(all[2]);
        QCOMPARE(viewed.size(), 1);
        QCOMPARE(_shown, QStringList { "Could not open that file" });
        // Without a side panel a document opens outside.
        vm.openAttachment(all[0]);
        QCOMPARE(outside, QList<QUrl> { QUrl("https://h.example/a.pdf") });

        QSignalSpy marks(&player, &TaskVoicePlayer::playingChanged);
        vm.openAttachment(all[4]);
        QVERIFY(fake);
        QCOMPARE(player.playingAttachmentId(), std::optional<QString>("n1"));
        QCOMPARE(fake->played(), QStringList { "https://h.example/n1.m4a" });
        vm.togglePlay(all[5]);
        QCOMPARE(player.playingAttachmentId(), std::optional<QString>("n2"));
        QCOMPARE(fake->stops(), 2);
        QCOMPARE(fake->played().last(), QStringLiteral("https://h.example/n2.m4a"));
        // Played to its end, the mark stays until tapped again.
        fake->finish();
        QCOMPARE(player.playingAttachmentId(), std::optional<QString>("n2"));
        vm.togglePlay(all[5]);
        QVERIFY(!player.playingAttachmentId());
        QVERIFY(!fake->isPlaying());
        QCOMPARE(marks.count(), 3);
        // A player that gives up clears the mark.
        vm.togglePlay(all[4]);
        QSignalSpy failures(&player, &TaskVoicePlayer::failed);
        _shown.clear();
        fake->fail("no codec");
        QCOMPARE(failures.count(), 1);
        QCOMPARE(_shown, QStringList { "Could not play that voice note" });
        QVERIFY(!player.playingAttachmentId());
    }

    // The title and description read as text until tapped; leaving the
    // editor saves, Escape closes it and sends nothing; a blank description
    // shows the hint, which a tap turns into the editor.
    void inlineEditing()
    {
        serveTask(
            taskJson("t1", "PENDING", Json { { "description", "Old words" }, { "title", "Old title" } }));
        _f->api.onJson("PUT", "/tasks/:id", 200, dataOf(taskJson("t1")));
        TaskDetailPage page("t1", services());
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QWidget* title = nullptr;
        QTRY_VERIFY((title = page.findChild<QWidget*>("taskTitleEditor")));
        QVERIFY(page.findChild<QWidget*>("taskDescriptionEditor"));
        QVERIFY(!title->findChild<ElegantTextField*>());
        const auto edit = [](QWidget* host, const QString& typed) -> ElegantTextField* {
            QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(5, 5));
            ElegantTextField* field = host->findChild<ElegantTextField*>();
            if (!field)
                return nullptr;
            (void)QTest::qWaitFor([field] { return field->editor()->hasFocus(); }, 2000);
            field->setText(typed);
            return field;
        };
        ElegantTextField* field = edit(title, "Thrown away");
        QVERIFY(field && field->editor()->hasFocus());
        QTest::keyClick(field->editor(), Qt::Key_Escape);
        QTRY_VERIFY(
            !title->findChild<ElegantTextField*>() || title->findChild<ElegantTextField*>()->isHidden());
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("PUT", "/tasks/:id"), 0);

        field = edit(title, "  New title ");
        QVERIFY(field);
        _f->api.onJson("GET", "/tasks/:id", 200, dataOf(taskJson("t1")));
        field->editor()->clearFocus();
        QTRY_COMPARE(_f->api.count("PUT", "/tasks/:id"), 1);
        QCOMPARE_JSON(_f->api.lastRequest("PUT", "/tasks/:id").json(), (Json { { "title", "New title" } }));

        // The reload's task has no description: its block shows the hint and
        // a tap opens the editor, so one can be written.
        QWidget* description = nullptr;
        QTRY_VERIFY((description = page.findChild<QWidget*>("taskDescriptionEditor"))
            && description->findChild<KitLabel*>()
            && description->findChild<KitLabel*>()->text() == "Add context (optional)");
        // Leaving it empty sends nothing.
        field = edit(description, "   ");
        QVERIFY(field);
        field->editor()->clearFocus();
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("PUT", "/tasks/:id"), 1);
        QTRY_VERIFY((description = page.findChild<QWidget*>("taskDescriptionEditor")));
        field = edit(description, "Fresh context");
        QVERIFY(field);
        field->editor()->clearFocus();
        QTRY_COMPARE(_f->api.count("PUT", "/tasks/:id"), 2);
        QCOMPARE_JSON(
            _f->api.lastRequest("PUT", "/tasks/:id").json(), (Json { { "description", "Fresh context" } }));
    }

    void historySentences_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("created") << QByteArray(R"({"changeType":"task_created","userName":" Ann "})")
                                 << "Ann created this";
        QTest::newRow("status text") << QByteArray(R"({"changeType":"STATUS_CHANGED","newValue":"BLOCKED"})")
                                     << "Someone changed the status to 'Stuck'";
        QTest::newRow("status map") << QByteArray(
            R"({"changeType":"status_updated","newValue":{"status":"ON_HOLD"}})")
                                    << "Someone changed the status to 'On Hold'";
        QTest::newRow("status number")
            << QByteArray(R"({"changeType":"status_changed","newValue":{"status":3}})")
            << "Someone changed the status";
        QTest::newRow("note") << QByteArray(R"({"changeType":"progress_note","userName":""})")
                              << "Someone added a note";
        QTest::newRow("file added") << QByteArray(R"({"changeType":"attachment_added"})")
                                    << "Someone added a file";
        QTest::newRow("file removed")
            << QByteArray(R"({"changeType":"attachment_removed"})") << "Someone removed a file";
        QTest::newRow("reassigned") << QByteArray(
            R"({"changeType":"assignee_changed","oldValue":{"name":"Ann"},"newValue":{"name":"Ben"}})")
                                    << "Someone reassigned this from Ann to Ben";
        QTest::newRow("assigned") << QByteArray(
            R"({"changeType":"assignee_changed","newValue":{"name":"Ben"}})")
                                  << "Someone assigned this to Ben";
        QTest::newRow("unassigned named") << QByteArray(
            R"({"changeType":"assignee_changed","oldValue":{"name":"Ann"},"newValue":{"name":" "}})")
                                          << "Someone unassigned Ann";
        QTest::newRow("unassigned") << QByteArray(R"({"changeType":"assignee_changed","newValue":"u2"})")
                                    << "Someone unassigned this";
        QTest::newRow("deadline cleared") << QByteArray(
            R"({"changeType":"due_date_changed","oldValue":{"dueDate":"2026-03-01T12:00:00Z"}})")
                                          << "Someone cleared the deadline";
        QTest::newRow("deadline set") << QByteArray(
            R"({"changeType":"due_date_changed","newValue":{"dueDate":"2026-03-20T12:00:00Z"}})")
                                      << "Someone set the deadline to 20 Mar";
        QTest::newRow("deadline moved") << QByteArray(
            R"({"changeType":"due_date_changed","oldValue":{"dueDate":"2026-03-01T12:00:00Z"},"newValue":{"dueDate":"2026-03-12T12:00:00Z"}})")
                                        << "Someone moved the deadline to Tomorrow";
        QTest::newRow("bad date") << QByteArray(
            R"({"changeType":"due_date_changed","newValue":{"dueDate":"soon"}})")
                                  << "Someone cleared the deadline";
        QTest::newRow("other") << QByteArray(R"({"changeType":"priority"})") << "Someone updated this";
    }
    void historySentences()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, sentence);
        const QTimeZone zone("Asia/Tokyo");
        const TaskClock clock = TaskClock::fixed(QDateTime(QDate(2026, 3, 11), QTime(9, 0), zone), zone);
        QCOMPARE(task_history::sentence(TaskHistoryEntry::fromJson(*json::parse(entry)), clock), sentence);
    }
};

VESK_TEST_MAIN(TstTaskDetail)
#include "tst_task_detail.moc"
