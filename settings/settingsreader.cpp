// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/settingsfile.h"
#include "settings/settingslayout.h"
#include "settings/settingslock.h"
#include "settings/settingsparse.h"
#include "settings/settingstarget.h"
#include "settings/zonechoices.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Kind = SettingsFileFound::Kind;

const QString ZonePrefix = QStringLiteral("Zone=");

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

// A character the read's bound cut in two was never read whole: its first
// bytes are left out, so that the part read decodes as the text it is
// rather than as another encoding.
QByteArray withoutCutCharacter(QByteArray item) {
    qsizetype lead = item.size();
    while (lead > 0 && item.size() - lead < 3 && (uchar(item[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return item;
    // A lead byte's leading ones count the bytes of its character.
    const int length = std::countl_one(uchar(item[lead - 1]));
    if (length >= 2 && length <= 4 && item.size() - (lead - 1) < length)
        item.truncate(lead - 1);
    return item;
}

// The items read so far judged as settings; cut: the last of them is only
// the part of an item that lay within the read's bound.
Kind judgeItems(const QStringList& items, bool cut) {
    if (items.size() > ZoneLineIndex) {
        const QString& zoneLine = items[ZoneLineIndex];
        // A zone line the bound cut before it could show "Zone=" may still begin so.
        const bool cutShort =
            cut && items.size() == ZoneLineIndex + 1 && ZonePrefix.startsWith(zoneLine);
        if (!zoneLine.startsWith(ZonePrefix) && !cutShort)
            return Kind::Damaged;
    }
    return cut ? Kind::TooLong : Kind::Read;
}

// The seven items, when they make a valid file: the zone line begins with
// "Zone=", whatever any item's length. Where the read's bound comes first,
// the items read so far are judged the same way.
Kind readItems(SettingsText text, QStringList& items) {
    items.clear();
    while (items.size() < SettingsItemCount) {
        const qsizetype start = text.at;
        const std::optional<QByteArray> item = ReadSettingsItem(text);
        if (item) {
            items.append(decodeItem(*item));
            continue;
        }
        if (!text.tooLong || text.at < text.bytes.size())
            return Kind::Damaged;
        // An item the bound cut off is judged by the part that was read,
        // taken as a whole item would be (blanks before it and its quotes dropped).
        SettingsText part{text.bytes, start, false};
        items.append(
            decodeItem(withoutCutCharacter(ReadSettingsItem(part).value_or(QByteArray()))));
        return judgeItems(items, true);
    }
    return judgeItems(items, false);
}

// UTF-8 cannot hold half a surrogate pair; the replacement character shows
// where the file had one, rather than a question mark that looks like text.
void replaceLoneSurrogates(QString& text) {
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index].isHighSurrogate() && index + 1 < text.size() &&
            text[index + 1].isLowSurrogate())
            ++index;
        else if (text[index].isSurrogate())
            text[index] = QChar::ReplacementCharacter;
    }
}

// Text in UTF-16 or UTF-32, as UTF-8 for the item reader. Where the bound
// cut the file, a unit or pair cut in two is left out: it was never read.
SettingsText wideText(QByteArrayView bytes, QStringDecoder::Encoding encoding, qsizetype unit,
                      bool tooLong) {
    if (tooLong)
        bytes.chop(bytes.size() % unit);
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (tooLong && !text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    replaceLoneSurrogates(text);
    return {text.toUtf8(), 0, tooLong};
}

struct Encoding {
    QByteArrayView mark;
    QStringDecoder::Encoding encoding;
    qsizetype unit;
};

// Marked first: UTF-32's little-endian mark begins like UTF-16's, so UTF-32
// is tried first and UTF-16 after it.
const std::array<Encoding, 4> Marked = {{
    {QByteArrayView("\xFF\xFE\0\0", 4), QStringDecoder::Utf32LE, 4},
    {QByteArrayView("\0\0\xFE\xFF", 4), QStringDecoder::Utf32BE, 4},
    {QByteArrayView("\xFF\xFE", 2), QStringDecoder::Utf16LE, 2},
    {QByteArrayView("\xFE\xFF", 2), QStringDecoder::Utf16BE, 2},
}};

} // namespace

int readSettingsBytes(int fd, qsizetype sizeSaid, SettingsText& text) {
    QByteArray& bytes = text.bytes;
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
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        size += got;
    }
    text.tooLong = size > MaxSettingsFileBytes;
    text.at = 0;
    bytes.resize(std::min(size, MaxSettingsFileBytes));
    return 0;
}

// A file saved as "Unicode" by an editor on another system is read as the
// text it holds, with its mark or, where the bytes read as nothing else,
// without; should a mark be Windows-1252 text after all, the bytes are read
// as they stand.
Kind parseSettings(const SettingsText& text, QStringList& items) {
    const QByteArray& bytes = text.bytes;
    for (const Encoding& marked : Marked) {
        if (!bytes.startsWith(marked.mark))
            continue;
        const SettingsText decoded = wideText(QByteArrayView(bytes).sliced(marked.mark.size()),
                                              marked.encoding, marked.unit, text.tooLong);
        if (const Kind kind = readItems(decoded, items); kind != Kind::Damaged)
            return kind;
    }
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (const Kind kind = readItems({bytes, start, text.tooLong}, items); kind != Kind::Damaged)
        return kind;
    // Without a mark, UTF-16 shows by its zero bytes: text in Latin letters
    // has one in every unit, first or second by the byte order.
    if (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0')) {
        const auto encoding = bytes[1] == '\0' ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
        return readItems(wideText(bytes, encoding, 2, text.tooLong), items);
    }
    return Kind::Damaged;
}

namespace {

// What stands under the settings file's name, and its items when it is a
// regular file that reads as valid settings.
SettingsFileFound readSettingsFile(QStringList& items) {
    SettingsFileFound found;
    const auto unreadable = [&found](int error) {
        found.kind = Kind::Unreadable;
        found.unreadError = error;
        return found;
    };
    // Under the file's shared lock: never judged while another Zonari writes it.
    SettingsTarget target = findSettingsTarget();
    FileDescriptor file;
    const int openError = openLocked(target, O_RDONLY, file);
    switch (target.kind) {
    case SettingsTarget::Kind::Missing:
        found.kind = Kind::Missing;
        return found;
    case SettingsTarget::Kind::Unknown:
        return unreadable(target.error);
    case SettingsTarget::Kind::BrokenLink:
    case SettingsTarget::Kind::Other:
        found.kind = Kind::Untouchable;
        return found;
    case SettingsTarget::Kind::Regular:
        break;
    }
    if (openError == ENOENT && !target.throughLink) {
        found.kind = Kind::Missing;
        return found;
    }
    if (openError == ELOOP || openError == ENOENT) {
        found.kind = Kind::Untouchable;
        return found;
    }
    if (openError != 0)
        return unreadable(openError);
    const struct stat& info = target.file;
    SettingsText text;
    if (const int error = readSettingsBytes(file.get(), qsizetype(info.st_size), text); error != 0)
        return unreadable(error);
    found.kind = parseSettings(text, items);
    // A link to anything but valid settings may lead to a file of the user's own.
    if (found.kind == Kind::Damaged && target.throughLink)
        found.kind = Kind::Untouchable;
    if (found.kind == Kind::Read) {
        found.device = info.st_dev;
        found.inode = info.st_ino;
        found.folderDevice = target.place.st_dev;
        found.folderInode = target.place.st_ino;
        found.name = target.name;
    }
    return found;
}

void useItems(AppState& state, const QStringList& items) {
    for (int index = 0; index < SettingsItemCount; ++index) {
        if (const auto field = SettingsLayout[index].field)
            state.*field = items[index];
    }
    state.zoneCode = ZoneCodeFromLine(state.zoneLine);
    if (state.clockFormatLine == u"24")
        state.clockFormatLine = QStringLiteral("24h");
}

QStringList defaultItems() {
    QStringList items;
    for (const SettingsLine& line : SettingsLayout)
        items.append(QString::fromLatin1(line.defaultText));
    return items;
}

} // namespace

SettingsFileFound& settingsFileFound() {
    static SettingsFileFound found;
    return found;
}

void forgetSettingsFile() {
    settingsFileFound() = SettingsFileFound();
}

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
            if (text.tooLong)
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
        QStringList items;
        settingsFileFound() = readSettingsFile(items);
        const Kind kind = settingsFileFound().kind;
        if (kind == Kind::Read) {
            useItems(state, items);
            return;
        }
        // Only what is missing or damaged is replaced; a file that could not
        // be read may hold the user's own cities.
        const bool repairable = kind == Kind::Missing || kind == Kind::Damaged;
        if (!repairable || attempt > 0 || !WriteDefaultSettings())
            break;
    }
    useItems(state, defaultItems());
}
