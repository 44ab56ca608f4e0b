// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

// libFuzzer target for the time-text reader: any text, in UTF-8 or as raw
// UTF-16 code units (lone surrogates included), with any zone code of the
// table and any word the platform may give on the locale's clock.
//
// Input layout (FuzzedDataProvider): the text; the last byte picks the zone
// code (table order), the three before it, read from the end, say UTF-16,
// known and twelve-hour, and the one before those where the hour is placed
// (none, or a position up to 62).

#include "engine/timetext.h"
#include "settings/zonechoices.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A broken property is a fault like a crash: libFuzzer keeps the input.
void require(bool holds, const char* property, const TimeSample& sample) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz_timetext: %s does not hold for the text \"%s\"\n", property,
                 sample.text.toUtf8().constData());
    std::abort();
}

bool endsWithDesignator(const QString& text) {
    return text.endsWith(QLatin1String("AM")) || text.endsWith(QLatin1String("PM"));
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

QString textFrom(FuzzedDataProvider& input, bool utf16) {
    if (!utf16) {
        const std::string bytes = input.ConsumeRemainingBytesAsString();
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }
    // Little-endian code units, in the order they stand in the input.
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    QString text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(bytes[i] | bytes[i + 1] << 8)));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int zoneCode = ZoneChoices[input.ConsumeIntegralInRange<std::size_t>(0, 8)].code;
    const bool utf16 = input.ConsumeBool();
    TimeSample sample;
    sample.clock.known = input.ConsumeBool();
    sample.clock.twelveHour = input.ConsumeBool();
    sample.clock.hourAt = input.ConsumeIntegralInRange<int>(-1, 62);
    sample.text = textFrom(input, utf16);

    const ParsedTime parsed = ParseTimeText(sample, zoneCode);

    // The rule for texts ending in an upper-case designator, and the
    // platform's word where it has one, decide the mode.
    if (endsWithDesignator(sample.text) || (sample.clock.known && sample.clock.twelveHour))
        require(parsed.mode == ClockMode::US, "12-hour mode", sample);
    if (!sample.clock.known && !endsWithDesignator(sample.text))
        require(parsed.mode == ClockMode::Normal, "24-hour mode", sample);

    if (!parsed.hourFound) {
        require(parsed.minutesText.isEmpty(), "no minutes without an hour", sample);
        return 0;
    }
    const bool twelveHour = parsed.mode == ClockMode::US;
    require(parsed.localHour >= 0 && parsed.localHour <= (twelveHour ? 12 : 23),
            twelveHour ? "a local hour of 0 to 12" : "a local hour of 0 to 23", sample);
    require(parsed.referenceHour == parsed.localHour + 1 - zoneCode,
            "reference hour = local hour + 1 - zone code", sample);
    // The label stands right behind the hour label's ASCII digits.
    const QString& minutes = parsed.minutesText;
    require(minutes.size() == 3 && isAsciiDigit(minutes.at(1)) && isAsciiDigit(minutes.at(2)),
            "minutes text of a separator and two ASCII digits", sample);
    return 0;
}
