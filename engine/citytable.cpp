// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "engine/citytable.h"

#include "engine/latin1view.h"

namespace {

// Each region's cities in catalogue order; regions in catalogue order too.
// Offsets are whole hours from Central European Time, with no daylight saving.
// Bern shares Central European Time; San Jose (San José, Costa Rica) is six
// hours behind GMT, so seven behind the reference.
constexpr CityEntry Cities[] = {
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

// The blocks of Cities follow this same order, and regions() hands it out as it stands. A new
// region has to be added to the enum, to RegionCount, here and in regionName together. If only
// RegionCount grew to 7, this would still compile, and the missing last element would be
// value-initialised to 0, which is Region::Africa, so Africa would appear twice.
constexpr std::array<Region, RegionCount> RegionOrder = {
    Region::Africa, Region::Asia,         Region::AustraliaPacific,
    Region::Europe, Region::NorthAmerica, Region::SouthAmerica};

// The view points into the string literal behind the entry, which lives as long as the program, so
// the result stays valid even when the entry passed in was a temporary copy.
QLatin1StringView nameOf(const CityEntry& entry) {
    // Latin-1 reads one character per byte, so a table name has to stay plain ASCII. An accented
    // letter stored as UTF-8 takes two bytes and would come out as two wrong characters, both in
    // the lists and in the lookup; the table accordingly spells Bogota and Sao Paulo without
    // accents.
    return latin1View(entry.name);
}

} // namespace

// The reference is to a constant with static storage, so callers may keep it without copying. The
// array is initialised at compile time, which makes it usable even from the initialisers of other
// static objects.
const std::array<Region, RegionCount>& regions() {
    return RegionOrder;
}

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// here when Region gains a value.
QString regionName(Region region) {
    switch (region) {
    case Region::Africa:
        return QStringLiteral("Africa");
    case Region::Asia:
        return QStringLiteral("Asia");
    case Region::AustraliaPacific:
        return QStringLiteral("Australia and the Pacific");
    case Region::Europe:
        return QStringLiteral("Europe");
    case Region::NorthAmerica:
        return QStringLiteral("North America");
    case Region::SouthAmerica:
        return QStringLiteral("South America");
    }
    // Reached only by a value that is none of the enumerators, such as a cast from 6; the caller
    // then gets a null QString, which also tests as empty.
    return QString();
}

// Builds a fresh list on each call by walking the whole table. A position in the result counts
// within the region and is no index into Cities: for Asia, Tel Aviv is at 0 here but at 10 in the
// table, after the ten African cities.
QStringList citiesOf(Region region) {
    QStringList names;
    for (const CityEntry& entry : Cities) {
        // Each entry is judged by its own region field and not by the block it stands in. An entry
        // placed in the wrong block would still be listed under its region; only its position in
        // the list would change.
        if (entry.region == region)
            names.append(nameOf(entry));
    }
    // Empty when no entry carries the region, which includes values outside the enum.
    return names;
}

// ClockEngine::ComputeCity adds this offset to the reference hour and then wraps the sum: New York
// City gives -6, so reference hour 3 becomes -3, shown as 21 on a 24-hour clock. Zero is a real
// answer, as for Paris, so callers must test whether the optional holds a value and not whether
// the number is nonzero.
std::optional<int> cityOffset(const QString& name) {
    // Whole text, exact and case-sensitive: names are unique, so the first
    // match is the only one.
    for (const CityEntry& entry : Cities) {
        // Compares against the table's bytes in place, without building a QString for each entry.
        // Nothing is trimmed or folded, so "Tokyo" gives 8 while "tokyo" or "Tokyo" with a
        // trailing space finds nothing. An empty text matches no entry, since every name in the
        // table has characters.
        if (name == nameOf(entry))
            return entry.offset;
    }
    // For an unknown name ComputeCity leaves the stored cityHour as it was and, for row 1 or 2,
    // writes "--" as the hour.
    return std::nullopt;
}
