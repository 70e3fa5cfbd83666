// Prints how long the walker takes from a walker state's arrival (the reply's
// bytes) to a drawn substep card: the read, the choice of what to show, the
// card built through the registry, laid out and painted; and how long a
// keystroke in the onboarding input field takes to be drawn. Median and worst
// over 100 runs each, against their targets. Figures to watch; not a test.

#include "bench_report.h"
#include "data/onboarding/walker_state.h"
#include "features/onboarding/substep_registry.h"
#include "features/onboarding/walker_decisions.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/onboarding/onboarding_input_field.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int runs = 100;
constexpr double cardTargetMs = 50;
constexpr double keystrokeTargetMs = 16;

QByteArray stateBytes(int run)
{
    const char* types[] = { "single-select", "multi-select", "text" };
    Json options = Json::array();
    for (int i = 0; i < 8; ++i)
        options.push_back("Option " + std::to_string(i) + " for run " + std::to_string(run));
    Json order = Json::array();
    for (const WalkerBeat& beat : walkerBeats)
        order.push_back(beat.id);
    const Json state { { "currentSubstep",
                           { { "moduleId", "brand" }, { "substepId", "s" + std::to_string(run) },
                               { "kind", "module" }, { "answerType", "text" }, { "title", "A question" },
                               { "config",
                                   { { "config",
                                       { { "answerType", types[run % 3] }, { "options", options },
                                           { "question", "Which of these fits you?" },
                                           { "rationale", "Because the research said so." } } } } } } },
        { "progress", { { "completed", 3 }, { "total", 22 } } }, { "personaSet", true },
        { "beatOrder", order }, { "revisitableBeats", order } };
    return json::dump(state);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with
    QWidget window;
    window.resize(1280, 800);
    auto* column = new QVBoxLayout(&window);
    window.show();
    app.processEvents();

    std::vector<double> cards;
    for (int run = 0; run < runs; ++run) {
        const QByteArray bytes = stateBytes(run);
        QElapsedTimer timer;
        timer.start();
        const WalkerState state = WalkerState::fromJson(json::parseOrThrow(bytes));
        const walker::RenderDecision decision = walker::renderFor(*state.currentSubstep, false);
        QWidget* card = SubstepRendererRegistry::instance().build(&window, *decision.descriptor, {});
        column->addWidget(card);
        column->activate();
        card->show();
        window.repaint();
        cards.push_back(timer.nsecsElapsed() / 1e6);
        delete card;
        app.processEvents();
    }

    OnboardingInputField::Options options;
    options.label = QStringLiteral("Your story");
    options.maxLines = 5;
    auto* field = new OnboardingInputField(
        options, [](const QString&) {}, &window);
    column->addWidget(field);
    field->show();
    app.processEvents();
    QWidget* editor = field->field()->findChild<QPlainTextEdit*>();
    if (!editor)
        editor = field->field()->findChild<QLineEdit*>();
    editor->setFocus();
    std::vector<double> keys;
    for (int run = 0; run < runs; ++run) {
        const QChar letter = QChar(u'a' + run % 26);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + run % 26, Qt::NoModifier, QString(letter));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + run % 26, Qt::NoModifier, QString(letter));
        QElapsedTimer timer;
        timer.start();
        QApplication::sendEvent(editor, &press);
        QApplication::sendEvent(editor, &release);
        window.repaint();
        keys.push_back(timer.nsecsElapsed() / 1e6);
    }

    bench::report("walker state to drawn card", bench::Samples { cards }, cardTargetMs);
    bench::report("input field keystroke", bench::Samples { keys }, keystrokeTargetMs);
    return 0;
}
