// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/settingsentry.h"
#include "settings/settingsfile.h"
#include "settings/zonechoices.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int ItemCount = 7;

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F. The five codes it
// leaves undefined keep their Latin-1 control character.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        text.append(code >= 0x80 && code <= 0x9F ? QChar(Windows1252High[code - 0x80])
                                                 : QChar(char16_t(code)));
    }
    return text;
}

// Each item on its own: a file edited on two systems may hold a UTF-8 line
// beside one written in Windows-1252, and neither may garble the other.
QString decodeItem(const QByteArray& item) {
    // A byte-order mark inside an item is content, not a mark to drop.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(item);
    return utf8.hasError() ? decodeWindows1252(item) : text;
}

qsizetype characterCount(const QString& text) {
    return std::count_if(text.cbegin(), text.cend(),
                         [](QChar unit) { return !unit.isLowSurrogate(); });
}

struct ReadValues {
    QString zoneLine;
    QString clockFormatLine;
    QString defaultCity1;
    QString defaultCity2;
};

// What the items make of the file. Cut: every item examined is valid, but
// the seven do not end within the read's bound, so the rest was never seen.
enum class Parse { Valid, Damaged, Cut };

struct Parsed {
    Parse parse = Parse::Damaged;
    ReadValues values;
};

// The zone line, the clock format and the two cities.
constexpr std::array<int, 4> UsedItems = {1, 2, 5, 6};

// The seven items, when they make a valid file: the zone line begins with
// "Zone=" and no item that is used is longer than the reader accepts. Where
// the read's bound comes first, the items read so far are judged the same way.
Parsed readItems(SettingsText text) {
    QStringList items;
    bool cut = false;
    while (items.size() < ItemCount && !cut) {
        qsizetype start = text.at;
        const std::optional<QByteArray> item = ReadSettingsItem(text);
        cut = !item && text.cut && text.at >= text.bytes.size();
        if (!item && !cut)
            return {};
        // An item the bound cut off is judged by the part that was read.
        while (!item && start < text.bytes.size() && text.bytes[start] == ' ')
            ++start;
        items.append(decodeItem(item ? *item : text.bytes.sliced(start)));
    }
    for (const int used : UsedItems) {
        if (used < items.size() && characterCount(items[used]) > MaxSettingsItemChars)
            return {};
    }
    // A zone line the bound cut before it could show "Zone=" may still begin so.
    const bool zoneCutShort =
        cut && items.size() == 2 && QStringView(u"Zone=").startsWith(items[1]);
    if (items.size() > 1 && !items[1].startsWith(u"Zone=") && !zoneCutShort)
        return {};
    if (cut)
        return {Parse::Cut, {}};
    return {Parse::Valid, {items[1], items[2], items[5], items[6]}};
}

// A file saved as "Unicode" by an editor on another system is read as the
// text it holds; should its mark be Windows-1252 text after all, the bytes
// are read as they stand.
Parsed parseSettings(const QByteArray& bytes, bool cut) {
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        const QString text = utf16.decode(QByteArrayView(bytes).sliced(2));
        if (Parsed parsed = readItems({text.toUtf8(), 0, cut}); parsed.parse != Parse::Damaged)
            return parsed;
    }
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return readItems({bytes, start, cut});
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The file's first MaxSettingsFileBytes, in a buffer sized by what the file
// says it holds (it may grow meanwhile); cut when more was left.
struct Bounded {
    QByteArray bytes;
    bool cut = false;
    int error = 0;
};

Bounded readBounded(int fd, qsizetype sizeSaid) {
    Bounded read;
    QByteArray& bytes = read.bytes;
    bytes.resize(std::clamp<qsizetype>(sizeSaid, 0, MaxSettingsFileBytes) + 1);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > MaxSettingsFileBytes)
                break;
            bytes.resize(std::min(2 * size, MaxSettingsFileBytes + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            read.error = errno;
            return read;
        }
        if (got == 0)
            break;
        size += got;
    }
    read.cut = size > MaxSettingsFileBytes;
    bytes.resize(std::min(size, MaxSettingsFileBytes));
    return read;
}

enum class Outcome {
    Read,
    Missing,
    Damaged,
    Unreadable,  // there, but could not be opened or read: never replaced
    Untouchable, // no regular file, or a link to one that is not Zonari's
};

struct Reading {
    Outcome outcome = Outcome::Missing;
    ReadValues values;
    SettingsFileFound found;
};

Reading unreadable(int error) {
    return {Outcome::Unreadable, {}, {error}};
}

Reading readSettingsFile() {
    const SettingsEntry entry = lookAtSettingsEntry();
    switch (entry.kind) {
    case SettingsEntry::Kind::Missing:
        return {Outcome::Missing, {}, {}};
    case SettingsEntry::Kind::Unknown:
        return unreadable(entry.error);
    case SettingsEntry::Kind::BrokenLink:
    case SettingsEntry::Kind::Other:
        return {Outcome::Untouchable, {}, {}};
    case SettingsEntry::Kind::Regular:
    case SettingsEntry::Kind::LinkToRegular:
        break;
    }
    // Non-blocking, and checked again once open: the name may have been
    // swapped for a pipe, a device or a link since it was looked at.
    const bool link = entry.kind == SettingsEntry::Kind::LinkToRegular;
    const Descriptor file(::open(SettingsFileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY |
                                                       (link ? 0 : O_NOFOLLOW)));
    if (file.get() < 0) {
        if (errno == ENOENT)
            return {Outcome::Missing, {}, {}};
        return errno == ELOOP ? Reading{Outcome::Untouchable, {}, {}} : unreadable(errno);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return unreadable(errno);
    if (!S_ISREG(info.st_mode) || info.st_dev != entry.file.st_dev ||
        info.st_ino != entry.file.st_ino)
        return {Outcome::Untouchable, {}, {}};

    const Bounded read = readBounded(file.get(), qsizetype(info.st_size));
    if (read.error != 0)
        return unreadable(read.error);
    const Parsed parsed = parseSettings(read.bytes, read.cut);
    // A file longer than the read may hold the user's own cities beyond it.
    if (parsed.parse == Parse::Cut)
        return {Outcome::Unreadable, {}, {0, true}};
    if (parsed.parse == Parse::Damaged)
        return {link ? Outcome::Untouchable : Outcome::Damaged, {}, {}};
    SettingsFileFound found;
    if (link) {
        // The path may lead elsewhere by now: a save checks it still leads to this very file.
        found.linkedFile = linkedSettingsFile();
        found.linkedDevice = info.st_dev;
        found.linkedInode = info.st_ino;
    }
    return {Outcome::Read, parsed.values, found};
}

void useDefaultValues(AppState& state) {
    state.zoneLine = QString::fromLatin1(DefaultSettingsLines[1]);
    state.zoneCode = ZoneCodeFromLine(state.zoneLine);
    state.clockFormatLine = QString::fromLatin1(DefaultSettingsLines[2]);
    state.defaultCity1 = QString::fromLatin1(DefaultSettingsLines[5]);
    state.defaultCity2 = QString::fromLatin1(DefaultSettingsLines[6]);
}

} // namespace

std::optional<QByteArray> ReadSettingsItem(SettingsText& text) {
    const QByteArray& bytes = text.bytes;
    qsizetype& at = text.at;
    const qsizetype end = bytes.size();
    while (at < end && bytes[at] == ' ')
        ++at;
    if (at >= end)
        return std::nullopt;

    // A quoted item runs to its closing quote, a doubled quote inside it
    // standing for one; what follows the closing quote is dropped.
    enum class Part { Plain, Quoted, AfterQuote };
    Part part = Part::Plain;
    if (bytes[at] == '"') {
        ++at;
        part = Part::Quoted;
    }
    QByteArray item;
    for (;;) {
        // Where the read stopped short of the file's end, the item is not whole.
        if (at >= end) {
            if (text.cut)
                return std::nullopt;
            break;
        }
        const char next = bytes[at];
        if (next == '\r' || next == '\n')
            break;
        ++at;
        if (part == Part::Quoted) {
            if (next != '"')
                item.append(next);
            else if (at < end && bytes[at] == '"')
                item.append(bytes[at++]);
            else
                part = Part::AfterQuote;
        } else if (next == ',') {
            return item;
        } else if (part == Part::Plain) {
            item.append(next);
        }
    }
    if (at < end && bytes[at++] == '\r' && at < end && bytes[at] == '\n')
        ++at;
    return item;
}

void ReadSettings(AppState& state) {
    // At most one repair: when the default file cannot be written or read
    // back (read-only folder or file, full disk), another try could only loop.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Reading reading = readSettingsFile();
        state.settingsFile = reading.found;
        if (reading.outcome == Outcome::Read) {
            const ReadValues& values = reading.values;
            state.zoneLine = values.zoneLine;
            state.zoneCode = ZoneCodeFromLine(values.zoneLine);
            state.clockFormatLine =
                values.clockFormatLine == u"24" ? QStringLiteral("24h") : values.clockFormatLine;
            state.defaultCity1 = values.defaultCity1;
            state.defaultCity2 = values.defaultCity2;
            return;
        }
        // Only what is missing or damaged is replaced; a file that could not
        // be read may hold the user's own cities.
        const bool repairable =
            reading.outcome == Outcome::Missing || reading.outcome == Outcome::Damaged;
        if (!repairable || attempt > 0 || !WriteDefaultSettings())
            break;
    }
    useDefaultValues(state);
}
