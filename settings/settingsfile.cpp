#include "settings/settingsfile.h"

#include "settings/zonechoices.h"

#include <QList>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ItemCount = 7;

// The whole default file; the values used when no file can be had at all are
// taken from the same lines so the two never drift apart.
constexpr std::array<const char*, ItemCount> DefaultLines = {
    "[General Settings]", "Zone=0", "12h", "", "[Default Cities]", "London", "New York City",
};

// Enough bytes for any item of MaxSettingsItemChars characters in UTF-8, with
// the blanks before it; reading stops there however long the line really is.
constexpr qsizetype MaxItemBytes = 4 * MaxSettingsItemChars;

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F. The five codes it
// leaves undefined keep their Latin-1 control character.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Straight to the descriptor: QSaveFile's buffered write takes a short write
// (a disk that fills up half way) for success and commits a cut-off file.
QString WriteAllBytes(QFileDevice& file, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(file.handle(), bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return qt_error_string(written < 0 ? errno : ENOSPC);
        done += written;
    }
    // A full disk may only show here; commit() would not say so.
    if (::fsync(file.handle()) != 0 && errno != EINVAL)
        return qt_error_string(errno);
    return QString();
}

SettingsWriter activeWriter = &WriteAllBytes;

enum class FileKind { Missing, Regular, Special, BrokenLink };

// stat() follows links, so a link counts as what it leads to; lstat() tells a
// link that leads nowhere from no file at all.
FileKind KindOfSettingsFile(int* linkError = nullptr) {
    struct stat info {};
    if (::stat(SettingsFileName, &info) == 0)
        return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Special;
    const int error = errno;
    if (::lstat(SettingsFileName, &info) == 0) {
        if (linkError)
            *linkError = error;
        return FileKind::BrokenLink;
    }
    return FileKind::Missing;
}

QString DecodeWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        text.append(code >= 0x80 && code <= 0x9F ? QChar(Windows1252High[code - 0x80])
                                                 : QChar(char16_t(code)));
    }
    return text;
}

// One encoding for the whole file: a file that is not valid UTF-8 throughout
// was written by an older system, so every item is read as Windows-1252.
QStringList DecodeItems(const QList<QByteArray>& items) {
    QStringList texts;
    for (const QByteArray& item : items) {
        // A byte-order mark inside an item is content, not a mark to drop.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf8.decode(item);
        if (utf8.hasError()) {
            texts.clear();
            for (const QByteArray& raw : items)
                texts.append(DecodeWindows1252(raw));
            return texts;
        }
        texts.append(text);
    }
    return texts;
}

qsizetype CharacterCount(const QString& text) {
    qsizetype count = 0;
    for (const QChar unit : text) {
        if (!unit.isLowSurrogate())
            ++count;
    }
    return count;
}

struct ReadValues {
    QString zoneLine;
    QString clockFormatLine;
    QString defaultCity1;
    QString defaultCity2;
};

enum class ReadOutcome { Read, Failed, NotRegular };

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

ReadOutcome ReadSettingsFile(ReadValues& values) {
    switch (KindOfSettingsFile()) {
    case FileKind::Missing:
        return ReadOutcome::Failed;
    case FileKind::Special:
    case FileKind::BrokenLink:
        return ReadOutcome::NotRegular;
    case FileKind::Regular:
        break;
    }
    // Non-blocking, and checked again once open: the name may have been
    // swapped for a pipe or a device since it was looked at.
    const Descriptor file(::open(SettingsFileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return ReadOutcome::Failed;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return ReadOutcome::Failed;
    if (!S_ISREG(info.st_mode))
        return ReadOutcome::NotRegular;

    SettingsReader reader(file.get());
    QList<QByteArray> items;
    for (int index = 0; index < ItemCount; ++index) {
        std::optional<QByteArray> item = ReadSettingsItem(reader);
        if (!item)
            return ReadOutcome::Failed;
        items.append(*item);
    }
    const QStringList texts = DecodeItems(items);
    for (const QString& text : texts) {
        if (CharacterCount(text) > MaxSettingsItemChars)
            return ReadOutcome::Failed;
    }
    values = {texts[1], texts[2], texts[5], texts[6]};
    return ReadOutcome::Read;
}

void UseDefaultValues(AppState& state) {
    state.zoneLine = QString::fromLatin1(DefaultLines[1]);
    state.zoneCode = ZoneCodeFromLine(state.zoneLine);
    state.clockFormatLine = QString::fromLatin1(DefaultLines[2]);
    state.defaultCity1 = QString::fromLatin1(DefaultLines[5]);
    state.defaultCity2 = QString::fromLatin1(DefaultLines[6]);
}

std::optional<QString> RefusalToReplace() {
    int linkError = 0;
    switch (KindOfSettingsFile(&linkError)) {
    case FileKind::Missing:
    case FileKind::Regular:
        return std::nullopt;
    case FileKind::Special:
        return QStringLiteral("%1 is not a regular file").arg(QLatin1StringView(SettingsFileName));
    case FileKind::BrokenLink:
        return QStringLiteral("%1 is a symbolic link that leads to no file: %2")
            .arg(QLatin1StringView(SettingsFileName), qt_error_string(linkError));
    }
    return std::nullopt;
}

// QSaveFile writes beside the real file and renames it into place, so a
// crash or a full disk leaves the old content whole; it also writes through
// a link to a regular file instead of replacing the link.
SaveResult SaveSettingsBytes(const QByteArray& bytes) {
    if (const std::optional<QString> refusal = RefusalToReplace())
        return {false, *refusal};
    QSaveFile file(QString::fromLatin1(SettingsFileName));
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    const QString failure = activeWriter(file, bytes);
    if (!failure.isEmpty()) {
        file.cancelWriting();
        return {false, failure};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {};
}

// The reader has no way to escape a quote, so a value is quoted only when
// plain text would not come back as it was: a comma would split it, and the
// reader drops leading blanks and takes a leading quote as an opening one.
QByteArray SettingsLine(const QString& value) {
    QByteArray line = value.toUtf8();
    if (value.contains(u',') || value.startsWith(u' ') || value.startsWith(u'"'))
        line = '"' + line + '"';
    return line + "\r\n";
}

} // namespace

SettingsReader::SettingsReader(int fd) : fd_(fd) {}

void SettingsReader::fill() {
    unsigned char byte = 0;
    for (;;) {
        const ssize_t got = ::read(fd_, &byte, 1);
        if (got == 1) {
            pending_[(pendingStart_ + pendingCount_) % int(pending_.size())] = byte;
            ++pendingCount_;
            return;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // Anything but the end (EAGAIN included: nothing here ever waits) is an error.
        if (got < 0)
            failed_ = true;
        return;
    }
}

int SettingsReader::peek() {
    if (!started_) {
        started_ = true;
        constexpr std::array<int, 3> mark = {0xEF, 0xBB, 0xBF};
        for (int index = 0; index < 3; ++index) {
            fill();
            if (pendingCount_ != index + 1 || pending_[index] != mark[index])
                break;
        }
        if (pendingCount_ == 3 && pending_ == mark)
            pendingCount_ = 0;
    }
    if (pendingCount_ == 0 && !failed_)
        fill();
    return pendingCount_ > 0 ? pending_[pendingStart_] : -1;
}

int SettingsReader::take() {
    const int byte = peek();
    if (pendingCount_ > 0) {
        pendingStart_ = (pendingStart_ + 1) % int(pending_.size());
        --pendingCount_;
    }
    return byte;
}

std::optional<QByteArray> ReadSettingsItem(SettingsReader& reader) {
    qsizetype consumed = 0;
    const auto take = [&] {
        ++consumed;
        return reader.take();
    };
    while (reader.peek() == ' ' && consumed <= MaxItemBytes)
        take();
    if (reader.peek() < 0 || consumed > MaxItemBytes)
        return std::nullopt;

    enum class Part { Plain, Quoted, AfterQuote };
    Part part = Part::Plain;
    if (reader.peek() == '"') {
        take();
        part = Part::Quoted;
    }
    QByteArray item;
    for (;;) {
        if (consumed > MaxItemBytes)
            return std::nullopt;
        const int next = reader.peek();
        if (next < 0 || next == '\r' || next == '\n')
            break;
        take();
        if (part == Part::Quoted) {
            if (next == '"')
                part = Part::AfterQuote;
            else
                item.append(char(next));
        } else if (next == ',') {
            return reader.failed() ? std::nullopt : std::optional(item);
        } else if (part == Part::Plain) {
            item.append(char(next));
        }
    }
    if (take() == '\r' && reader.peek() == '\n')
        take();
    if (reader.failed())
        return std::nullopt;
    return item;
}

void ReadSettings(AppState& state) {
    // At most one repair: when the default file cannot be written or read
    // back (read-only folder or file, full disk), another try could only loop.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ReadValues values;
        const ReadOutcome outcome = ReadSettingsFile(values);
        if (outcome == ReadOutcome::NotRegular)
            break; // never replaced: it is the user's folder, pipe or device
        if (outcome == ReadOutcome::Read && values.zoneLine.startsWith(u"Zone=")) {
            state.zoneLine = values.zoneLine;
            state.zoneCode = ZoneCodeFromLine(values.zoneLine);
            state.clockFormatLine =
                values.clockFormatLine == u"24" ? QStringLiteral("24h") : values.clockFormatLine;
            state.defaultCity1 = values.defaultCity1;
            state.defaultCity2 = values.defaultCity2;
            return;
        }
        if (attempt > 0 || !WriteDefaultSettings())
            break;
    }
    UseDefaultValues(state);
}

bool WriteDefaultSettings() {
    QByteArray bytes;
    for (const char* line : DefaultLines)
        bytes += QByteArray(line) + "\r\n";
    return SaveSettingsBytes(bytes).ok;
}

SaveResult WriteSettings(const AppState& state) {
    QByteArray bytes = "[General Settings]\r\n";
    bytes += SettingsLine(state.zoneLine);
    bytes += SettingsLine(state.clockFormatLine);
    bytes += " \r\n[Default Cities]\r\n";
    bytes += SettingsLine(state.defaultCity1);
    bytes += SettingsLine(state.defaultCity2);
    return SaveSettingsBytes(bytes);
}

void SetSettingsWriter(SettingsWriter writer) {
    activeWriter = writer ? writer : &WriteAllBytes;
}
