#include "features/connections/place_picker.h"
#include "test_environment.h"

#include <QTest>

namespace {

QList<OperatorPlace> pickerPlaces(int count)
{
    QList<OperatorPlace> places;
    for (int i = 1; i <= count; ++i) {
        OperatorPlace place;
        place.subjectId = QStringLiteral("p%1").arg(i);
        place.name = QStringLiteral("Branch %1").arg(i);
        places.append(place);
    }
    return places;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<QStringList>)

// The place picker: what a tap makes of the selection, what is marked and
// which notes show.
class TstPlacePicker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tapsChangeTheSelection_data()
    {
        QTest::addColumn<std::optional<QStringList>>("selection");
        QTest::addColumn<QString>("tapped"); // empty: the whole business
        QTest::addColumn<QStringList>("next");
        QTest::newRow("first pick") << std::optional<QStringList>() << "p2" << QStringList { "p2" };
        QTest::newRow("appended in tap order")
            << std::optional<QStringList>(QStringList { "p2" }) << "p1" << QStringList { "p2", "p1" };
        QTest::newRow("the only one off: the whole business")
            << std::optional<QStringList>(QStringList { "p1" }) << "p1" << QStringList {};
        QTest::newRow("a place replaces the whole business")
            << std::optional<QStringList>(QStringList {}) << "p3" << QStringList { "p3" };
        QTest::newRow("whole business")
            << std::optional<QStringList>(QStringList { "p1", "p2" }) << QString() << QStringList {};
    }
    void tapsChangeTheSelection()
    {
        QFETCH(std::optional<QStringList>, selection);
        QFETCH(QString, tapped);
        QFETCH(QStringList, next);
        std::optional<QStringList> given;
        PlacePicker picker(
            pickerPlaces(3), selection, [&given](const QStringList& ids) { given = ids; }, false);
        PlaceChoiceTile* tile = tapped.isEmpty() ? picker.wholeBusinessRow() : picker.chipFor(tapped);
        QVERIFY(tile);
        Q_EMIT tile->activated();
        QCOMPARE(given, std::optional<QStringList>(next));
    }

    void marksAndNotes_data()
    {
        QTest::addColumn<int>("places");
        QTest::addColumn<std::optional<QStringList>>("selection");
        QTest::addColumn<bool>("missing"); // the page asks for the missing note
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("severalNote");
        QTest::addColumn<bool>("missingNote");
        QTest::newRow("nothing chosen, asked")
            << 3 << std::optional<QStringList>() << true << false << false << true;
        QTest::newRow("whole business, asked")
            << 3 << std::optional<QStringList>(QStringList {}) << true << true << false << false;
        QTest::newRow("two places") << 3 << std::optional<QStringList>(QStringList { "p1", "p3" }) << false
                                    << false << true << false;
        QTest::newRow("one place") << 3 << std::optional<QStringList>(QStringList { "p3" }) << true << false
                                   << false << false;
    }
    void marksAndNotes()
    {
        QFETCH(int, places);
        QFETCH(std::optional<QStringList>, selection);
        QFETCH(bool, missing);
        QFETCH(bool, whole);
        QFETCH(bool, severalNote);
        QFETCH(bool, missingNote);
        PlacePicker picker(pickerPlaces(places), selection, {}, missing);
        QCOMPARE(picker.wholeBusinessRow()->isSelected(), whole);
        QCOMPARE(picker.showsSeveralPlacesNote(), severalNote);
        QCOMPARE(picker.showsMissingNote(), missingNote);
        for (const OperatorPlace& place : pickerPlaces(places))
            QCOMPARE(picker.chipFor(place.subjectId)->isSelected(),
                selection.value_or(QStringList()).contains(place.subjectId));
    }

    void onePlaceIsNotAskedAndReadsSingular()
    {
        QVERIFY(!PlacePicker::shouldAsk(pickerPlaces(1)));
        QVERIFY(PlacePicker::shouldAsk(pickerPlaces(2)));
        PlacePicker one(pickerPlaces(1), std::nullopt, {}, false);
        QCOMPARE(one.subtitle(), QStringLiteral("Pick the place this account covers."));
        PlacePicker two(pickerPlaces(2), std::nullopt, {}, false);
        QVERIFY(two.subtitle().startsWith(QStringLiteral("Pick every place this account covers.")));
    }
};

VESK_TEST_MAIN(TstPlacePicker)
#include "tst_place_picker.moc"
