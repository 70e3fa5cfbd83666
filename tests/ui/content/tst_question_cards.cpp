#include "focus_ring_probe.h"
#include "ui/content/question_card.h"

#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"

#include "test_environment.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(QuestionResponse)

namespace {
QList<QuestionCardOption> abc()
{
    return { { QStringLiteral("a"), QStringLiteral("Alpha") },
        { QStringLiteral("b"), QStringLiteral("Beta") }, { QStringLiteral("c"), QStringLiteral("Gamma") } };
}

void click(QWidget* root, const QString& name)
{
    auto w = root->findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    QTest::mouseClick(w, Qt::LeftButton);
}

// A shown card that records what it reports.
struct Harness {
    QList<QuestionResponse> answers;
    std::unique_ptr<QuestionCard> card;
    explicit Harness(const QuestionCardSpec& spec, int width = 500)
    {
        card = std::make_unique<QuestionCard>(spec, [this](const QuestionResponse& r) { answers.append(r); });
        card->resize(width, 400);
        card->show();
    }
    PrimaryButton* continueButton() const { return card->body()->shell()->continueButton(); }
    void pressContinue() const { QTest::mouseClick(continueButton(), Qt::LeftButton); }
    void type(const QString& text) const
    {
        auto field = card->findChild<ElegantTextField*>();
        field->setText(text);
    }
};
} // namespace

class TestQuestionCards : public QObject {
    Q_OBJECT
private slots:
    void multiSelectGuidance_data()
    {
        QTest::addColumn<int>("picked");
        QTest::addColumn<std::optional<int>>("minimum");
        QTest::addColumn<std::optional<int>>("maximum");
        QTest::addColumn<QString>("helper");
        QTest::newRow("nothing, no minimum") << 0 << std::optional<int>() << std::optional<int>()
                                             << QStringLiteral("Pick at least one to continue.");
        QTest::newRow("one of minimum 2") << 1 << std::optional<int>(2) << std::optional<int>()
                                          << QStringLiteral("Pick at least 2 to continue.");
        QTest::newRow("enough") << 2 << std::optional<int>(2) << std::optional<int>() << QString();
        QTest::newRow("over the maximum")
            << 3 << std::optional<int>() << std::optional<int>(2)
            << QStringLiteral("Picked 3. The AI suggested up to 2 — you can still continue.");
    }
    void multiSelectGuidance()
    {
        QFETCH(int, picked);
        QFETCH(std::optional<int>, minimum);
        QFETCH(std::optional<int>, maximum);
        QFETCH(QString, helper);
        QCOMPARE(multi_select_rules::helperText(picked, minimum, maximum).value_or(QString()), helper);
    }

    // What each kind reports after a sequence of taps and typing.
    void responses_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("allowFree");
        QTest::addColumn<bool>("canContinue");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<std::optional<QString>>("freeText");
        const int multi = int(QuestionCardKind::multiSelect), radio = int(QuestionCardKind::radio),
                  prose = int(QuestionCardKind::prose);
        QTest::newRow("multi order of choosing")
            << multi << QStringList { "multi-select-a", "multi-select-b", "multi-select-a", "multi-select-a" }
            << QString() << false << true << QStringList { "b", "a" } << std::optional<QString>();
        QTest::newRow("multi nothing chosen") << multi << QStringList {} << QString() << false << false
                                              << QStringList {} << std::optional<QString>();
        QTest::newRow("multi free text only") << multi << QStringList {} << QStringLiteral("  more  ") << true
                                              << true << QStringList {} << std::optional<QString>("more");
        QTest::newRow("multi blank free text")
            << multi << QStringList { "multi-select-c" } << QStringLiteral("   ") << true << true
            << QStringList { "c" } << std::optional<QString>();
        QTest::newRow("radio second choice wins")
            << radio << QStringList { "radio-a", "radio-b", "radio-b" } << QString() << false << true
            << QStringList { "b" } << std::optional<QString>();
        QTest::newRow("radio nothing") << radio << QStringList {} << QString() << false << false
                                       << QStringList {} << std::optional<QString>();
        QTest::newRow("radio free text") << radio << QStringList {} << QStringLiteral(" mine ") << true
                                         << true << QStringList {} << std::optional<QString>("mine");
        QTest::newRow("prose text") << prose << QStringList {} << QStringLiteral("  hello  ") << false << true
                                    << QStringList {} << std::optional<QString>("hello");
        QTest::newRow("prose blank not allowed") << prose << QStringList {} << QStringLiteral("   ") << false
                                                 << false << QStringList {} << std::optional<QString>();
    }
    void responses()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, taps);
        QFETCH(QString, typed);
        QFETCH(bool, allowFree);
        QFETCH(bool, canContinue);
        QFETCH(QStringList, values);
        QFETCH(std::optional<QString>, freeText);
        QuestionCardSpec spec;
        spec.kind = QuestionCardKind(kind);
        spec.question = QStringLiteral("Which?");
        spec.options = abc();
        spec.allowFreeText = allowFree;
        Harness h(spec);
        for (const QString& tap : taps)
            click(h.card.get(), tap);
        if (!typed.isEmpty())
            h.type(typed);
        QCOMPARE(h.continueButton()->isEnabled(), canContinue);
        h.pressContinue();
        if (!canContinue) {
            QVERIFY(h.answers.isEmpty());
            return;
        }
        QCOMPARE(h.answers.size(), 1);
        QCOMPARE(h.answers[0].selectedValues, values);
        QCOMPARE(h.answers[0].freeText, freeText);
        QVERIFY(!h.answers[0].confirmed.has_value());
    }

    // The single-choice options are one Tab stop (the picked one, else the
    // first) walked with the arrow keys, the ring following; Space picks.
    void radioOptionsWalkWithTheArrows_data()
    {
        QTest::addColumn<QString>("picked"); // before the walk; empty: none
        QTest::addColumn<QList<int>>("keys"); // from the Tab into the options
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("value"); // picked at the end
        const int right = Qt::Key_Right, left = Qt::Key_Left, down = Qt::Key_Down, up = Qt::Key_Up;
        QTest::newRow("Tab lands on the first") << "" << QList<int> {} << "radio-a"
                                                << "";
        QTest::newRow("Tab lands on the picked one") << "b" << QList<int> {} << "radio-b"
                                                     << "b";
        QTest::newRow("Right, Down go on") << "" << QList<int> { right, down } << "radio-c"
                                           << "";
        QTest::newRow("Left wraps to the last") << "" << QList<int> { left } << "radio-c"
                                                << "";
        QTest::newRow("Up from the picked one") << "b" << QList<int> { up } << "radio-a"
                                                << "b";
        QTest::newRow("Space picks the focused one")
            << "" << QList<int> { right, int(Qt::Key_Space) } << "radio-b"
            << "b";
        QTest::newRow("Tab leaves the options") << "b" << QList<int> { int(Qt::Key_Tab) } << "not an option"
                                                << "b";
    }
    void radioOptionsWalkWithTheArrows()
    {
        QFETCH(QString, picked);
        QFETCH(QList<int>, keys);
        QFETCH(QString, focus);
        QFETCH(QString, value);
        QuestionCardSpec spec;
        spec.kind = QuestionCardKind::radio;
        spec.question = QStringLiteral("Which?");
        spec.options = abc();
        Harness h(spec);
        QApplication::setActiveWindow(h.card.get());
        QVERIFY(QTest::qWaitForWindowActive(h.card.get()));
        if (!picked.isEmpty())
            click(h.card.get(), u"radio-"_qs + picked);
        // From the stop before the options: the card's Continue once it can
        // be pressed (the last stop, from which Tab goes round), else the card.
        QWidget* start
            = h.continueButton()->isEnabled() ? static_cast<QWidget*>(h.continueButton()) : h.card.get();
        start->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(start, Qt::Key_Tab);
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        if (focus == u"not an option") {
            QVERIFY(!now->objectName().startsWith(u"radio-"));
        } else {
            QCOMPARE(now->objectName(), focus);
            QVERIFY(drawsFocusRing(now));
        }
        auto* radio = qobject_cast<RadioQuestion*>(h.card->body());
        QVERIFY(radio);
        QCOMPARE(radio->selected().value_or(QString()), value);
    }

    // Tab walks a card as it reads, from the control before it to the one
    // after it: the options (the single choice's one stop), the free text,
    // then "Continue".
    void tabWalksTheCardInReadingOrder_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("freeText");
        QTest::addColumn<QStringList>("stops");
        QTest::newRow("single choice")
            << int(QuestionCardKind::radio) << false << QStringList { u"radio-b"_qs, u"Continue"_qs };
        QTest::newRow("several choices") << int(QuestionCardKind::multiSelect) << false
                                         << QStringList { u"multi-select-a"_qs, u"multi-select-b"_qs,
                                                u"multi-select-c"_qs, u"Continue"_qs };
        QTest::newRow("several choices and a free text")
            << int(QuestionCardKind::multiSelect) << true
            << QStringList { u"multi-select-a"_qs, u"multi-select-b"_qs, u"multi-select-c"_qs,
                   u"QPlainTextEdit"_qs, u"Continue"_qs };
        QTest::newRow("prose") << int(QuestionCardKind::prose) << false
                               << QStringList { u"QPlainTextEdit"_qs, u"Continue"_qs };
    }
    void tabWalksTheCardInReadingOrder()
    {
        QFETCH(int, kind);
        QFETCH(bool, freeText);
        QFETCH(QStringList, stops);
        QuestionCardSpec spec;
        spec.kind = QuestionCardKind(kind);
        spec.question = QStringLiteral("Which?");
        spec.options = abc();
        spec.allowFreeText = freeText;
        spec.allowEmpty = true;
        spec.initialValue = QStringLiteral("b");
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* before = new QPushButton(QStringLiteral("before"));
        column->addWidget(before);
        auto* card = new QuestionCard(spec, [](const QuestionResponse&) {});
        column->addWidget(card);
        auto* after = new QPushButton(QStringLiteral("after"));
        column->addWidget(after);
        window.resize(500, 600);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (spec.kind == QuestionCardKind::multiSelect)
            click(card, u"multi-select-a"_qs); // so that Continue can be pressed
        QVERIFY(card->body()->shell()->continueButton()->isEnabled());
        before->setFocus(Qt::TabFocusReason);
        QStringList walked;
        for (int i = 0; i < 12 && QApplication::focusWidget() != after; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            QVERIFY(now);
            if (!card->isAncestorOf(now))
                continue;
            const auto* button = qobject_cast<PrimaryButton*>(now);
            walked << (button                     ? button->text()
                    : now->objectName().isEmpty() ? QString::fromLatin1(now->metaObject()->className())
                                                  : now->objectName());
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(after));
        QCOMPARE(walked, stops);
    }

    void minimumTwoWithFreeText()
    {
        QuestionCardSpec spec;
        spec.kind = QuestionCardKind::multiSelect;
        spec.options = abc();
        spec.minSelections = 2;
        spec.allowFreeText = true;
        Harness h(spec);
        click(h.card.get(), QStringLiteral("multi-select-a"));
        auto guidance = h.card->findChild<KitLabel*>(QStringLiteral("guidance"));
        QCOMPARE(guidance->text(), QStringLiteral("Pick at least 2 to continue."));
        QVERIFY(!h.continueButton()->isEnabled());
        h.type(QStringLiteral("word"));
        QVERIFY(h.continueButton()->isEnabled());
        QCOMPARE(guidance->text(), QStringLiteral("Pick at least 2 to continue."));
    }

    void proseAllowsEmptyAnswer()
    {
        QuestionCardSpec spec;
        spec.kind = QuestionCardKind::prose;
        spec.allowEmpty = true;
        Harness h(spec);
        h.type(QStringLiteral("   "));
        h.pressContinue();
        QCOMPARE(h.answers.size(), 1);
        QCOMPARE(h.answers[0].freeText, std::optional<QString>(QString()));
    }

    void radioInitialValue_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("selected");
        QTest::newRow("matches") << QStringLiteral("b") << true;
        QTest::newRow("matches nothing") << QStringLiteral("zzz") << false;
    }
    void radioInitialValue()
    {
        QFETCH(QString, initial);
        QFETCH(bool, selected);
        QuestionCardSpec spec;
        spec.kind = QuestionCardKind::radio;
        spec.options = abc();
        spec.initialValue = initial;
        Harness h(spec);
        QCOMPARE(h.continueButton()->isEnabled(), selected);
        auto radio = qobject_cast<RadioQuestion*>(h.card->body());
        QCOMPARE(radio->selected().has_value(), selected);
    }

    void noOptionsSaySo()
    {
        QuestionCardSpec spec;
        spec.kind = QuestionCardKind::multiSelect;
        Harness h(spec);
        bool found = false;
        for (auto label : h.card->findChildren<KitLabel*>())
            found |= label->text() == QStringLiteral("No options provided.");
        QVERIFY(found);
        QVERIFY(!h.continueButton()->isEnabled());
    }

    void confirmation_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("300 px stacks") << 300 << false;
        QTest::newRow("400 px in a row") << 400 << true;
    }
    void confirmation()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        QuestionCardSpec spec;
        spec.kind = QuestionCardKind::confirmation;
        spec.question = QStringLiteral("Go?");
        Harness h(spec, width);
        auto confirm = qobject_cast<ConfirmationQuestion*>(h.card->body());
        QTRY_COMPARE(confirm->isSideBySide(), sideBySide);
        QVERIFY(!confirm->shell()->continueButton());
        if (sideBySide)
            QVERIFY(confirm->noButton()->x() < confirm->yesButton()->x());
        else
            QVERIFY(confirm->yesButton()->y() < confirm->noButton()->y());
        QTest::mouseClick(confirm->noButton(), Qt::LeftButton);
        QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);
        QCOMPARE(h.answers.size(), 2);
        QCOMPARE(h.answers[0], (QuestionResponse { {}, std::nullopt, false }));
        QCOMPARE(h.answers[1], (QuestionResponse { {}, std::nullopt, true }));
    }

    void submittingReportsNothing()
    {
        QuestionCardSpec spec;
        spec.kind = QuestionCardKind::radio;
        spec.options = abc();
        spec.initialValue = QStringLiteral("a");
        Harness h(spec);
        h.card->setSubmitting(true);
        QCOMPARE(h.continueButton()->text(), QStringLiteral("Saving…"));
        QVERIFY(!h.continueButton()->isEnabled());
        h.pressContinue();
        QVERIFY(h.answers.isEmpty());

        QuestionCardSpec yesNo;
        yesNo.kind = QuestionCardKind::confirmation;
        Harness c(yesNo);
        c.card->setSubmitting(true);
        QTest::mouseClick(qobject_cast<ConfirmationQuestion*>(c.card->body())->yesButton(), Qt::LeftButton);
        QVERIFY(c.answers.isEmpty());
    }

    void unknownKindIsPlainText()
    {
        QuestionCardSpec spec;
        spec.question = QStringLiteral("<b>Pick</b> one");
        Harness h(spec);
        QVERIFY(!h.card->body());
        auto label = h.card->findChild<KitLabel*>(QStringLiteral("question"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("<b>Pick</b> one"));
    }
};

VESK_TEST_MAIN(TestQuestionCards)
#include "tst_question_cards.moc"
