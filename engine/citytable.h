// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

enum class Region { Africa, Asia, AustraliaPacific, Europe, NorthAmerica, SouthAmerica };

inline constexpr int RegionCount = 6;

struct CityEntry {
    std::string_view name;
    Region region;
    int offset; // whole hours ahead of Central European Time
};

// The six regions in catalogue order.
const std::array<Region, RegionCount>& regions();
QString regionName(Region region);
// The cities of one region, in catalogue order.
QStringList citiesOf(Region region);
// The offset of the city whose name equals the text exactly, if any.
std::optional<int> cityOffset(const QString& name);
