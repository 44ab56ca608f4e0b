// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "engine/citytable.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <map>
#include <optional>

// Qt 6.8 deprecates the _qs literal; _s (there since Qt 6.4) is the same.
using namespace Qt::StringLiterals;

namespace {

// Joins the per-region lists in the order regions() gives them and drops nothing, so a name listed
// twice stays twice and the uniqueness test can see it.
QStringList allCities() {
    QStringList names;
    for (Region region : regions())
        names += citiesOf(region);
    return names;
}

// "offset (count), ..." in ascending offset order, as the catalogue's own
// summary writes it.
QString offsetSpread(const QStringList& names) {
    // QMap iterates by ascending key, which alone puts the groups in order; a hash would make the
    // joined text vary.
    QMap<int, int> counts;
    // A name that cityOffset() does not know is counted under 99, outside the offsets written
    // below. It then appears as "+99 (1)" in the text and fails the comparison instead of
    // vanishing from it.
    for (const QString& name : names)
        ++counts[cityOffset(name).value_or(99)];
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Only positive offsets need a sign added: 1 becomes "+1", 0 stays "0", and -6 brings its
        // own minus.
        const QString offset =
            it.key() > 0 ? QStringLiteral("+%1").arg(it.key()) : QString::number(it.key());
        // The first arg() fills %1 and the second %2. The offset text holds no percent sign, so
        // the second call cannot hit anything the first one inserted: "+1" and 4 give "+1 (4)".
        parts << QStringLiteral("%1 (%2)").arg(offset).arg(it.value());
    }
    return parts.join(QStringLiteral(", "));
}

// The whole catalogue written out by hand, region by region in catalogue
// order: names that settings files may hold and the offsets the rows show
// are pinned here, so that a renamed city or two swapped offsets fail.
constexpr CityEntry Catalogue[] = {
    // Africa
    {"Alger", Region::Africa, 0},
    {"Cairo", Region::Africa, 1},
    {"Addis Abeba", Region::Africa, 2},
    {"Lagos", Region::Africa, 0},
    {"Nairobi", Region::Africa, 2},
    {"Dar-es-Salaam", Region::Africa, 2},
    {"Johannesburg", Region::Africa, 1},
    {"Cape Town", Region::Africa, 1},
    {"Port Elizabeth", Region::Africa, 1},
    {"Luanda", Region::Africa, 0},
    // Asia
    {"Tel Aviv", Region::Asia, 1},
    {"Jerusalem", Region::Asia, 1},
    {"Beijing", Region::Asia, 7},
    {"Shanghai", Region::Asia, 7},
    {"Hongkong", Region::Asia, 7},
    {"Hanoi", Region::Asia, 6},
    {"Bangkok", Region::Asia, 6},
    {"Singapore", Region::Asia, 7},
    {"Jakarta", Region::Asia, 6},
    {"Manila", Region::Asia, 7},
    {"Taipei", Region::Asia, 7},
    {"Tokyo", Region::Asia, 8},
    {"Osaka", Region::Asia, 8},
    {"Seoul", Region::Asia, 8},
    {"Sapporo", Region::Asia, 8},
    // Australia and the Pacific
    {"Perth", Region::AustraliaPacific, 7},
    {"Melbourne", Region::AustraliaPacific, 9},
    {"Canberra", Region::AustraliaPacific, 9},
    {"Sydney", Region::AustraliaPacific, 9},
    {"Brisbane", Region::AustraliaPacific, 9},
    {"Auckland", Region::AustraliaPacific, 11},
    {"Wellington", Region::AustraliaPacific, 11},
    {"Adelaide", Region::AustraliaPacific, 9},
    {"Christchurch", Region::AustraliaPacific, 11},
    // Europe
    {"Stockholm", Region::Europe, 0},
    {"Paris", Region::Europe, 0},
    {"Berlin", Region::Europe, 0},
    {"Rome", Region::Europe, 0},
    {"Vienna", Region::Europe, 0},
    {"Prague", Region::Europe, 0},
    {"Warsaw", Region::Europe, 0},
    {"London", Region::Europe, -1},
    {"Reykjavik", Region::Europe, -1},
    {"Athens", Region::Europe, 1},
    {"Ankara", Region::Europe, 1},
    {"Sofia", Region::Europe, 1},
    {"Helsinki", Region::Europe, 1},
    {"St Petersburg", Region::Europe, 2},
    {"Minsk", Region::Europe, 2},
    {"Kiev", Region::Europe, 2},
    {"Moscow", Region::Europe, 3},
    {"Madrid", Region::Europe, 0},
    {"Barcelona", Region::Europe, 0},
    {"Marseilles", Region::Europe, 0},
    {"Monaco", Region::Europe, 0},
    {"Dublin", Region::Europe, -1},
    {"Brussels", Region::Europe, 0},
    {"Amsterdam", Region::Europe, 0},
    {"Bonn", Region::Europe, 0},
    {"Frankfurt", Region::Europe, 0},
    {"Zurich", Region::Europe, 0},
    {"Geneva", Region::Europe, 0},
    {"Milan", Region::Europe, 0},
    {"Copenhagen", Region::Europe, 0},
    {"Oslo", Region::Europe, 0},
    {"Bucharest", Region::Europe, 1},
    {"Belgrade", Region::Europe, 1},
    {"Bordeaux", Region::Europe, 0},
    {"Budapest", Region::Europe, 1},
    {"Glasgow", Region::Europe, -1},
    {"Gothenburg", Region::Europe, 0},
    {"Hamburg", Region::Europe, 0},
    {"Lisbon", Region::Europe, -1},
    {"Manchester", Region::Europe, -1},
    {"Munich", Region::Europe, 0},
    {"Nantes", Region::Europe, 0},
    {"Neapel", Region::Europe, 0},
    {"Seville", Region::Europe, 0},
    {"Zagreb", Region::Europe, 1},
    {"Bern", Region::Europe, 0},
    {"Sarajevo", Region::Europe, 1},
    {"Torino", Region::Europe, 0},
    {"Birmingham", Region::Europe, -1},
    {"Istanbul", Region::Europe, 1},
    // North America
    {"Vancouver", Region::NorthAmerica, -9},
    {"Calgary", Region::NorthAmerica, -8},
    {"Edmonton", Region::NorthAmerica, -8},
    {"Saskatoon", Region::NorthAmerica, -8},
    {"Regina", Region::NorthAmerica, -8},
    {"Winnipeg", Region::NorthAmerica, -7},
    {"Toronto", Region::NorthAmerica, -6},
    {"Ottawa", Region::NorthAmerica, -6},
    {"Montreal", Region::NorthAmerica, -6},
    {"Quebec", Region::NorthAmerica, -6},
    {"Anchorage", Region::NorthAmerica, -10},
    {"San Francisco", Region::NorthAmerica, -9},
    {"Los Angeles", Region::NorthAmerica, -9},
    {"Portland", Region::NorthAmerica, -9},
    {"Seattle", Region::NorthAmerica, -9},
    {"Salt Lake City", Region::NorthAmerica, -8},
    {"Las Vegas", Region::NorthAmerica, -9},
    {"Phoenix", Region::NorthAmerica, -8},
    {"Denver", Region::NorthAmerica, -8},
    {"Minneapolis", Region::NorthAmerica, -7},
    {"Kansas City", Region::NorthAmerica, -7},
    {"Oklahoma City", Region::NorthAmerica, -7},
    {"Dallas", Region::NorthAmerica, -7},
    {"Houston", Region::NorthAmerica, -7},
    {"St Louis", Region::NorthAmerica, -7},
    {"Milwaukee", Region::NorthAmerica, -7},
    {"Chicago", Region::NorthAmerica, -7},
    {"Indianapolis", Region::NorthAmerica, -7},
    {"Memphis", Region::NorthAmerica, -7},
    {"Detroit", Region::NorthAmerica, -6},
    {"New Orleans", Region::NorthAmerica, -7},
    {"Cincinnati", Region::NorthAmerica, -6},
    {"Cleveland", Region::NorthAmerica, -6},
    {"Pittsburgh", Region::NorthAmerica, -6},
    {"Atlanta", Region::NorthAmerica, -6},
    {"Buffalo", Region::NorthAmerica, -6},
    {"Boston", Region::NorthAmerica, -6},
    {"New York City", Region::NorthAmerica, -6},
    {"Philadelphia", Region::NorthAmerica, -6},
    {"Baltimore", Region::NorthAmerica, -6},
    {"Washington DC", Region::NorthAmerica, -6},
    {"Miami", Region::NorthAmerica, -6},
    {"Honolulu", Region::NorthAmerica, -11},
    {"Wichita", Region::NorthAmerica, -7},
    {"Sacramento", Region::NorthAmerica, -9},
    {"Richmond", Region::NorthAmerica, -6},
    {"Jacksonville", Region::NorthAmerica, -6},
    {"San Diego", Region::NorthAmerica, -9},
    {"Little Rock", Region::NorthAmerica, -7},
    {"Nashville", Region::NorthAmerica, -7},
    {"Omaha", Region::NorthAmerica, -7},
    {"Austin", Region::NorthAmerica, -7},
    {"Charlotte", Region::NorthAmerica, -6},
    {"Columbus", Region::NorthAmerica, -6},
    {"Forth Worth", Region::NorthAmerica, -7},
    {"Mexico City", Region::NorthAmerica, -7},
    {"Acapulco", Region::NorthAmerica, -7},
    {"Oakland", Region::NorthAmerica, -9},
    {"Saint Paul", Region::NorthAmerica, -7},
    {"Norfolk", Region::NorthAmerica, -5},
    {"Monterrey", Region::NorthAmerica, -7},
    {"Hamilton", Region::NorthAmerica, -6},
    {"Halifax", Region::NorthAmerica, -5},
    {"Mobile", Region::NorthAmerica, -7},
    {"Tampa", Region::NorthAmerica, -6},
    // South America
    {"San Jose", Region::SouthAmerica, -7},
    {"Caracas", Region::SouthAmerica, -5},
    {"Port of Spain", Region::SouthAmerica, -5},
    {"Panama", Region::SouthAmerica, -6},
    {"Bogota", Region::SouthAmerica, -6},
    {"Quito", Region::SouthAmerica, -6},
    {"Manaus", Region::SouthAmerica, -5},
    {"Lima", Region::SouthAmerica, -6},
    {"La Paz", Region::SouthAmerica, -5},
    {"Brasilia", Region::SouthAmerica, -4},
    {"Belo Horizonte", Region::SouthAmerica, -4},
    {"Rio de Janeiro", Region::SouthAmerica, -4},
    {"Sao Paulo", Region::SouthAmerica, -4},
    {"Buenos Aires", Region::SouthAmerica, -4},
    {"Montevideo", Region::SouthAmerica, -4},
    {"San Salvador", Region::SouthAmerica, -7},
    {"Managua", Region::SouthAmerica, -7},
    {"Havana", Region::SouthAmerica, -6},
    {"Port au Prince", Region::SouthAmerica, -6},
    {"Santa Cruz", Region::SouthAmerica, -5},
    {"Cordoba", Region::SouthAmerica, -4},
    {"Medellin", Region::SouthAmerica, -6},
    {"Santiago", Region::SouthAmerica, -5},
    {"Asuncion", Region::SouthAmerica, -5},
    {"Maracaibo", Region::SouthAmerica, -5},
    {"Recife", Region::SouthAmerica, -4},
};

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table of
// rows for the slot named before that ending. The expectations are written out here and compared
// with what regions(), citiesOf() and cityOffset() return. They overlap on purpose of coverage:
// sizes, offset groups, spreads and single entries describe the same 175 cities, so adding, moving
// or renaming a city means changing several of them together.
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
    void everyEntryAsWritten_data();
    void everyEntryAsWritten();
    void nothingBeyondTheWrittenCatalogue();
};

// Compares names and order in one go, so a renamed region fails here just as a reordered one does.
// allCities() follows the same order.
void TstCityTable::regionsInCatalogueOrder() {
    QStringList names;
    for (Region region : regions())
        names << regionName(region);
    QCOMPARE(names, QStringList({"Africa", "Asia", "Australia and the Pacific", "Europe",
                                 "North America", "South America"}));
}

// The region travels through the table as an int, which needs no metatype declaration for the
// enum, and the test casts it back. The row title is only a label and is not compared. The six
// counts add up to 175, the total the other tests use: 10 + 15 + 9 + 50 + 65 + 26.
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
    QCOMPARE(citiesOf(Region(region)).size(), count);
}

// cityOffset() is given a name without a region, so a name listed in two places could not be told
// apart. The list size and the set size are both needed: if one city were overwritten by a copy of
// another, the list would still hold 175 names but the set only 174.
void TstCityTable::namesAreUniqueAndWellFormed() {
    const QStringList names = allCities();
    QCOMPARE(names.size(), 175);
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), 175);
    // Plain ASCII letters, spaces and hyphens, 4 to 14 characters. Both limits are reached, by
    // "Lima" and by "Rio de Janeiro", so a shorter or longer new name needs the range changed. The
    // static keeps one compiled pattern for the whole loop.
    static const QRegularExpression wellFormed(QStringLiteral("^[A-Za-z -]{4,14}$"));
    for (const QString& name : names) {
        // QVERIFY2 prints the offending name; without it a failure inside the loop would not tell
        // which city it was.
        QVERIFY2(wellFormed.match(name).hasMatch(), qPrintable(name));
        // Asks has_value() and not the value itself, because 0 is a valid offset, as for Paris.
        QVERIFY2(cityOffset(name).has_value(), qPrintable(name));
    }
}

// The counts add up to 175. Together with the total checked in namesAreUniqueAndWellFormed() this
// leaves no room for a city at an offset that has no row, such as 4 or -2. A new city therefore
// raises exactly one count here, or needs a new pair.
void TstCityTable::citiesPerOffset_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("count");
    // Bern counts at 0 and San Jose at -7 besides the catalogue's 173.
    const QList<std::pair<int, int>> groups = {
        {-11, 1}, {-10, 1}, {-9, 9}, {-8, 7}, {-7, 26}, {-6, 29}, {-5, 10}, {-4, 8}, {-1, 7},
        {0, 32},  {1, 16},  {2, 6},  {3, 1},  {6, 3},   {7, 7},   {8, 4},   {9, 5},  {11, 3}};
    // addRow() formats the title like printf, giving each group its own name, for example "offset
    // -11".
    for (const auto& [offset, count] : groups)
        QTest::addRow("offset %d", offset) << offset << count;
}

void TstCityTable::citiesPerOffset() {
    QFETCH(int, offset);
    QFETCH(int, count);
    const QStringList names = allCities();
    // Compares the optional directly with an int. An empty optional equals no int, so an unknown
    // name is not counted, not even in the group for 0.
    const auto found = std::count_if(names.cbegin(), names.cend(), [offset](const QString& name) {
        return cityOffset(name) == offset;
    });
    // count_if returns the iterator's signed difference type; the cast gives both sides of
    // QCOMPARE the type int.
    QCOMPARE(int(found), count);
}

// Splits the totals of citiesPerOffset_data() by region: the 26 cities at -7 are 23 in North
// America and 3 in South America. Offsets exchanged between two regions would leave those totals
// unchanged but alter the text here.
void TstCityTable::offsetSpreadPerRegion_data() {
    QTest::addColumn<int>("region");
    QTest::addColumn<QString>("spread");
    // Traced through offsetSpread(): Alger, Lagos and Luanda are at 0, Cairo and three South
    // African cities at 1, and Addis Abeba, Nairobi and Dar-es-Salaam at 2.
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
    // The whole text is compared, so an offset that is not expected in a region fails just as a
    // wrong count does.
    QCOMPARE(offsetSpread(citiesOf(Region(region))), spread);
}

// Single names with their offsets, including both ends of the range, -11 and 11, and names with
// spaces or hyphens.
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
    // Offset 0 must come back as a found value, distinct from the empty result for an unknown
    // name.
    QTest::newRow("Bern") << "Bern" << 0;
    QTest::newRow("San Jose") << "San Jose" << -7;
    QTest::newRow("hyphenated Dar-es-Salaam") << "Dar-es-Salaam" << 2;
}

void TstCityTable::lookup() {
    QFETCH(QString, name);
    QFETCH(int, offset);
    // The expected side is an optional that holds a value, so an empty result fails even where the
    // offset is 0.
    QCOMPARE(cityOffset(name), std::optional<int>(offset));
}

// The lookup takes the name exactly as written: it does not fold case, trim spaces, strip accents
// or accept part of a name. Each row is close to something valid but has to give an empty result.
void TstCityTable::lookupFindsNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("lower case") << "london";
    QTest::newRow("upper case") << "LONDON";
    QTest::newRow("leading space") << " London";
    QTest::newRow("trailing space") << "London ";
    QTest::newRow("region name") << "Europe";
    QTest::newRow("picker's all item") << "** ALL **";
    QTest::newRow("empty text") << "";
    // The catalogue spells this city "San Jose" with a plain e, and the accented form must not be
    // mapped to it.
    QTest::newRow("accented spelling") << u"San José"_s;
    // The entry is "New York City"; its beginning alone is not a match.
    QTest::newRow("prefix of a name") << "New York";
}

void TstCityTable::lookupFindsNothing() {
    QFETCH(QString, name);
    QCOMPARE(cityOffset(name), std::nullopt);
}

// Africa is compared in full, the other regions only at a few places. everyEntryAsWritten() covers
// each position; this test shows a shifted list at a glance.
void TstCityTable::catalogueOrderWithinRegion() {
    QCOMPARE(citiesOf(Region::Africa),
             QStringList({"Alger", "Cairo", "Addis Abeba", "Lagos", "Nairobi", "Dar-es-Salaam",
                          "Johannesburg", "Cape Town", "Port Elizabeth", "Luanda"}));
    // last() and first() require a list that is not empty.
    QCOMPARE(citiesOf(Region::Asia).last(), "Sapporo");
    QCOMPARE(citiesOf(Region::Europe).last(), "Istanbul");
    QCOMPARE(citiesOf(Region::SouthAmerica).first(), "San Jose");
    QVERIFY(citiesOf(Region::NorthAmerica).contains("San Francisco"));
}

// Makes one row per entry of Catalogue, so a failure names the city concerned and the remaining
// rows still run.
void TstCityTable::everyEntryAsWritten_data() {
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("offset");
    // Counts entries per region. operator[] starts a region not seen before at 0, so the position
    // depends only on the order within a region.
    std::map<Region, int> positions;
    for (const CityEntry& entry : Catalogue) {
        // The post-increment yields the zero-based index that citiesOf() is read with, while the
        // title shows it from one: Cairo has position 1 and the title "Africa 2 Cairo".
        const int position = positions[entry.region]++;
        // The length is passed along, so the conversion does not depend on a terminating zero. The
        // names are ASCII, which Latin-1 decodes one byte to one character.
        const QString name = QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size()));
        QTest::addRow("%s %d %s", qPrintable(regionName(entry.region)), position + 1,
                      qPrintable(name))
            << int(entry.region) << position << name << entry.offset;
    }
}

void TstCityTable::everyEntryAsWritten() {
    QFETCH(int, region);
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(int, offset);
    const QStringList cities = citiesOf(Region(region));
    // Must come before at(), which requires a valid index. If a region is too short, the check
    // ends this row with the region's name as the message.
    QVERIFY2(position < cities.size(), qPrintable(regionName(Region(region))));
    QCOMPARE(cities.at(position), name);
    QCOMPARE(cityOffset(name), std::optional<int>(offset));
}

// everyEntryAsWritten() looks only from the written list towards the table, so a city appended to
// the end of a region would pass there. This test closes the other direction.
void TstCityTable::nothingBeyondTheWrittenCatalogue() {
    QStringList written;
    for (const CityEntry& entry : Catalogue)
        written << QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size()));
    // Guards the written list itself: an entry lost from Catalogue would otherwise just mean one
    // row fewer above.
    QCOMPARE(written.size(), 175);
    const QStringList all = allCities();
    // Sizes are compared as well because the sets below hide duplicates. Order plays no part in
    // the sets; the positions are checked per entry.
    QCOMPARE(all.size(), written.size());
    QCOMPARE(QSet<QString>(all.cbegin(), all.cend()),
             QSet<QString>(written.cbegin(), written.cend()));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it
// brings in the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(TstCityTable)
#include "tst_citytable.moc"
