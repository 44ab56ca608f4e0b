#include "engine/citytable.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

QStringList AllCities() {
    QStringList names;
    for (Region region : Regions())
        names += CitiesOf(region);
    return names;
}

// "offset (count), ..." in ascending offset order, as the catalogue's own
// summary writes it.
QString OffsetSpread(const QStringList& names) {
    QMap<int, int> counts;
    for (const QString& name : names)
        ++counts[CityOffset(name).value_or(99)];
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QString offset =
            it.key() > 0 ? QStringLiteral("+%1").arg(it.key()) : QString::number(it.key());
        parts << QStringLiteral("%1 (%2)").arg(offset).arg(it.value());
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

class TstCityTable : public QObject {
    Q_OBJECT

private slots:
    void regionsInCatalogueOrder();
    void regionSizes_data();
    void regionSizes();
    void namesAreUniqueAndWellFormed();
    void citiesPerOffset_data();
    void citiesPerOffset();
    void offsetSpreadPerRegion_data();
    void offsetSpreadPerRegion();
    void lookup_data();
    void lookup();
    void lookupFindsNothing_data();
    void lookupFindsNothing();
    void catalogueOrderWithinRegion();
};

void TstCityTable::regionsInCatalogueOrder() {
    QStringList names;
    for (Region region : Regions())
        names << RegionName(region);
    QCOMPARE(names, QStringList({"Africa", "Asia", "Australia and the Pacific", "Europe",
                                 "North America", "South America"}));
}

void TstCityTable::regionSizes_data() {
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("count");
    QTest::newRow("Africa") << int(Region::Africa) << 10;
    QTest::newRow("Asia") << int(Region::Asia) << 15;
    QTest::newRow("Australia and the Pacific") << int(Region::AustraliaPacific) << 9;
    QTest::newRow("Europe") << int(Region::Europe) << 50;
    QTest::newRow("North America") << int(Region::NorthAmerica) << 65;
    QTest::newRow("South America") << int(Region::SouthAmerica) << 26;
}

void TstCityTable::regionSizes() {
    QFETCH(int, region);
    QFETCH(int, count);
    QCOMPARE(CitiesOf(Region(region)).size(), count);
}

void TstCityTable::namesAreUniqueAndWellFormed() {
    const QStringList names = AllCities();
    QCOMPARE(names.size(), 175);
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), 175);
    static const QRegularExpression wellFormed(QStringLiteral("^[A-Za-z -]{4,14}$"));
    for (const QString& name : names) {
        QVERIFY2(wellFormed.match(name).hasMatch(), qPrintable(name));
        QVERIFY2(CityOffset(name).has_value(), qPrintable(name));
    }
}

void TstCityTable::citiesPerOffset_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("count");
    // Bern counts at 0 and San Jose at -7 besides the catalogue's 173.
    const QList<std::pair<int, int>> groups = {
        {-11, 1}, {-10, 1}, {-9, 9}, {-8, 7}, {-7, 26}, {-6, 29}, {-5, 10}, {-4, 8}, {-1, 7},
        {0, 32},  {1, 16},  {2, 6},  {3, 1},  {6, 3},   {7, 7},   {8, 4},   {9, 5},  {11, 3}};
    for (const auto& [offset, count] : groups)
        QTest::addRow("offset %d", offset) << offset << count;
}

void TstCityTable::citiesPerOffset() {
    QFETCH(int, offset);
    QFETCH(int, count);
    const QStringList names = AllCities();
    const auto found = std::count_if(names.cbegin(), names.cend(), [offset](const QString& name) {
        return CityOffset(name) == offset;
    });
    QCOMPARE(int(found), count);
}

void TstCityTable::offsetSpreadPerRegion_data() {
    QTest::addColumn<int>("region");
    QTest::addColumn<QString>("spread");
    QTest::newRow("Africa") << int(Region::Africa) << "0 (3), +1 (4), +2 (3)";
    QTest::newRow("Asia") << int(Region::Asia) << "+1 (2), +6 (3), +7 (6), +8 (4)";
    QTest::newRow("Australia and the Pacific")
        << int(Region::AustraliaPacific) << "+7 (1), +9 (5), +11 (3)";
    // Bern adds one to 0.
    QTest::newRow("Europe") << int(Region::Europe) << "-1 (7), 0 (29), +1 (10), +2 (3), +3 (1)";
    QTest::newRow("North America") << int(Region::NorthAmerica)
                                   << "-11 (1), -10 (1), -9 (9), -8 (7), -7 (23), -6 (22), -5 (2)";
    // San Jose adds one to -7.
    QTest::newRow("South America") << int(Region::SouthAmerica) << "-7 (3), -6 (7), -5 (8), -4 (8)";
}

void TstCityTable::offsetSpreadPerRegion() {
    QFETCH(int, region);
    QFETCH(QString, spread);
    QCOMPARE(OffsetSpread(CitiesOf(Region(region))), spread);
}

void TstCityTable::lookup_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("offset");
    QTest::newRow("default city London") << "London" << -1;
    QTest::newRow("default city New York City") << "New York City" << -6;
    QTest::newRow("San Francisco") << "San Francisco" << -9;
    QTest::newRow("Sacramento") << "Sacramento" << -9;
    QTest::newRow("Sapporo") << "Sapporo" << 8;
    QTest::newRow("Tokyo") << "Tokyo" << 8;
    QTest::newRow("Moscow") << "Moscow" << 3;
    QTest::newRow("Honolulu, lowest") << "Honolulu" << -11;
    QTest::newRow("Auckland, highest") << "Auckland" << 11;
    QTest::newRow("Wellington, highest") << "Wellington" << 11;
    QTest::newRow("Christchurch, highest") << "Christchurch" << 11;
    QTest::newRow("Bern") << "Bern" << 0;
    QTest::newRow("San Jose") << "San Jose" << -7;
    QTest::newRow("hyphenated Dar-es-Salaam") << "Dar-es-Salaam" << 2;
}

void TstCityTable::lookup() {
    QFETCH(QString, name);
    QFETCH(int, offset);
    QCOMPARE(CityOffset(name), std::optional<int>(offset));
}

void TstCityTable::lookupFindsNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("lower case") << "london";
    QTest::newRow("upper case") << "LONDON";
    QTest::newRow("leading space") << " London";
    QTest::newRow("trailing space") << "London ";
    QTest::newRow("region name") << "Europe";
    QTest::newRow("picker's all item") << "** ALL **";
    QTest::newRow("empty text") << "";
    QTest::newRow("accented spelling") << u"San José"_qs;
    QTest::newRow("prefix of a name") << "New York";
}

void TstCityTable::lookupFindsNothing() {
    QFETCH(QString, name);
    QCOMPARE(CityOffset(name), std::nullopt);
}

void TstCityTable::catalogueOrderWithinRegion() {
    QCOMPARE(CitiesOf(Region::Africa),
             QStringList({"Alger", "Cairo", "Addis Abeba", "Lagos", "Nairobi", "Dar-es-Salaam",
                          "Johannesburg", "Cape Town", "Port Elizabeth", "Luanda"}));
    QCOMPARE(CitiesOf(Region::Asia).last(), "Sapporo");
    QCOMPARE(CitiesOf(Region::Europe).last(), "Istanbul");
    QCOMPARE(CitiesOf(Region::SouthAmerica).first(), "San Jose");
    QVERIFY(CitiesOf(Region::NorthAmerica).contains("San Francisco"));
}

QTEST_GUILESS_MAIN(TstCityTable)
#include "tst_citytable.moc"
