// Prints what the Personalize pages cost on the UI thread: the hub painted
// once its profile, prompts and rules are in, on a wide (1280) and a narrow
// (700) window; a brand kit card opened with its editor; one keystroke in
// the kit's name field up to its dirtiness. Median and worst of each,
// against its target. Not a test.

#include "base/async.h"
#include "bench_loop.h"
#include "bench_report.h"
#include "fake_host.h"
#include "features/profile/brand_kit_page.h"
#include "features/profile/brand_kit_view_model.h"
#include "features/profile/profile_hub_view_model.h"
#include "features/profile/profile_page.h"
#include "net/dio_client.h"
#include "signed_in_session.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstdio>

namespace {

constexpr int paintRounds = 10;
constexpr int keyRounds = 200;

Json benchProfile()
{
    return Json { { "name", "Olivia Owner" }, { "email", "owner@vesk.local" },
        { "introduction", "I run a small bakery group." }, { "researchContext", std::string(900, 'a') } };
}

QList<Decision> benchRules()
{
    QList<Decision> rules;
    for (int i = 0; i < 5; ++i) {
        Decision rule;
        rule.id = QString::number(i);
        rule.condition = QStringLiteral("a competitor posts about prices");
        rule.action = QStringLiteral("draft a reply");
        rule.description = QStringLiteral("Watch the chains");
        rules << rule;
    }
    return rules;
}

Json benchKits()
{
    Json items = Json::array();
    for (int i = 0; i < 3; ++i)
        items.push_back(Json { { "id", "k" + std::to_string(i) }, { "userId", "u" },
            { "name", "Kit " + std::to_string(i) }, { "isDefault", i == 0 }, { "logoFileId", "logo" },
            { "fontFileIds", { "f1", "f2" } }, { "brandColors", { { "primary", "#111111" } } },
            { "houseTone", "Warm." }, { "status", "ACTIVE" }, { "createdAt", "2026-01-01T00:00:00Z" },
            { "updatedAt", "2026-02-01T00:00:00Z" } });
    return Json { { "status", "success" }, { "data", items } };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    FakeHost host;
    if (!host.start())
        return 0;
    const Json kits = benchKits();
    host.on("GET", "/brand-kits", [&](const FakeRequest&, FakeResponder& r) { r.json(200, kits); });
    SignedInSession session;
    session.start(host.url());

    for (const int width : { 1280, 700 }) {
        ProfileServices services;
        services.client = &DioClient::instance();
        services.fetchProfile = []() -> QCoro::Task<Json> { co_return benchProfile(); };
        services.fetchPrompts = []() -> QCoro::Task<Json> {
            co_return Json { { "tweetCreationPrompt", "Short." } };
        };
        services.listDecisions = []() -> QCoro::Task<QList<Decision>> { co_return benchRules(); };
        ProfilePage page(services);
        page.resize(width, 800);
        page.show();
        bench::settleUntil([&] { return !page.viewModel()->state().isLoading(); }, 2000, 1);
        bench::Samples paint;
        for (int i = 0; i < paintRounds; ++i) {
            // The data is in at once: the time is the render and the paint.
            paint.add(bench::timedMs([&] {
                runDetached(page.viewModel()->load());
                QCoreApplication::processEvents();
                bench::renderOnce(&page);
            }));
        }
        paint.report(
            width > 1000 ? "hub painted after its data, 1280 wide" : "hub painted after its data, 700 wide",
            100);
    }

    {
        ProfileServices services;
        services.client = &DioClient::instance();
        BrandKitPage page(services, [] { return true; });
        page.resize(1280, 800);
        page.show();
        bench::settleUntil([&] { return !page.viewModel()->state().loading(); }, 2000, 1);
        bench::Samples open;
        for (int i = 0; i < paintRounds; ++i) {
            open.add(bench::timedMs([&] {
                runDetached(page.viewModel()->toggle(QStringLiteral("k1")));
                QCoreApplication::processEvents();
                bench::renderOnce(&page);
            }));
            runDetached(page.viewModel()->collapse(QStringLiteral("k1"), false));
            QCoreApplication::processEvents();
        }
        open.report("brand kit card opened with its editor", 50);

        runDetached(page.viewModel()->toggle(QStringLiteral("k1")));
        QCoreApplication::processEvents();
        auto* name = page.findChild<ElegantTextField*>(QStringLiteral("brandKitName"));
        QWidget* editor = name ? name->editor() : nullptr;
        BrandKitEditorModel* model = page.viewModel()->editor(QStringLiteral("k1"));
        if (!editor || !model) {
            std::printf("brand kit name field: not found\n");
            return 0;
        }
        editor->setFocus();
        bench::Samples keys;
        bool dirty = false;
        int dirtyAfterLetter = 0;
        int cleanAfterBackspace = 0;
        for (int i = 0; i < keyRounds; ++i) {
            const bool back = i % 2 == 1;
            keys.add(bench::timedMs([&] {
                QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier,
                    back ? QString() : QStringLiteral("a"));
                QCoreApplication::sendEvent(editor, &press);
                dirty = model->isDirty();
            }));
            (back ? cleanAfterBackspace : dirtyAfterLetter) += (back ? !dirty : dirty) ? 1 : 0;
        }
        // A letter makes it dirty; the backspace after it makes it clean again.
        std::printf("brand kit name: dirty after %d of %d letters, clean after %d of %d backspaces\n",
            dirtyAfterLetter, keyRounds / 2, cleanAfterBackspace, keyRounds / 2);
        keys.report("brand kit name: one keystroke up to its dirtiness", 8);
    }
    return 0;
}
