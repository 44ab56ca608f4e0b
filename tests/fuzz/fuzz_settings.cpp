// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

// libFuzzer target for the settings reader and writer: every input becomes
// ZONARI.INI in a folder of this process's own, and ReadSettings reads it
// there into a fresh AppState, exactly as at start-up; then WriteSettings
// saves it back. The input's length picks how the file stands: on its own
// (saved by rename), with an extended attribute, hard-linked (saved in
// place) or behind a link; its first byte picks the disk fault the save
// meets, if any: writes that stop short, a write, cut or flush that fails.

#include "settings/settingsfile.h"
#include "settings/zonechoices.h"
#include "tests/settingsfixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

void require(bool holds, const char* property) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz_settings: %s does not hold\n", property);
    std::abort();
}

// One folder for the whole run; libFuzzer's own paths may be relative, so
// the working directory is changed only for the length of one input.
class SettingsFolder {
public:
    SettingsFolder() {
        require(folder_.isValid(), "a temporary folder");
        require(::getcwd(home_, sizeof home_) != nullptr, "a known working directory");
    }
    void enter() { require(::chdir(folder_.path().toLocal8Bit().constData()) == 0, "chdir in"); }
    void leave() { require(::chdir(home_) == 0, "chdir back"); }

private:
    QTemporaryDir folder_;
    char home_[4096] = {};
};

enum class Arrangement { Alone, WithAttribute, HardLinked, Linked };

constexpr char AttributeName[] = "user.note";
constexpr char AttributeValue[] = "home copy";

QByteArray attributeOf(const char* name) {
    char value[64] = {};
    const ssize_t size = ::getxattr(name, AttributeName, value, sizeof value);
    return size < 0 ? QByteArray() : QByteArray(value, size);
}

// The disk fault of one input, from its first byte: none, writes of a few
// bytes, the n-th write failing (and every later one, or only it), the cut
// or the flush failing.
DiskFaults faultsOf(const std::uint8_t* data, std::size_t size) {
    const int pick = size == 0 ? 0 : data[0];
    const int count = 1 + (pick >> 3) % 4;
    switch (pick % 6) {
    case 1:
        return {size_t(count)};
    case 2:
        return {0, count};
    case 3:
        return {0, count, true};
    case 4:
        return {0, -1, false, true};
    case 5:
        return {0, -1, false, false, true};
    default:
        return {};
    }
}

// The file's other name, or what the link leads to.
constexpr char OtherName[] = "other.ini";

QStringList entries() {
    QStringList names = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                  QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QByteArray contents(const char* name) {
    QFile file(QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeSettingsFile(const char* name, const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    require(fd >= 0, "ZONARI.INI written");
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(fd, data + done, size - done);
        require(written > 0, "ZONARI.INI written");
        done += std::size_t(written);
    }
    require(::close(fd) == 0, "ZONARI.INI written");
}

// Each input starts from a folder holding nothing.
void clearFolder() {
    for (const QString& name : entries())
        require(QFile::remove(name), "the folder emptied");
}

bool sameValues(const AppState& a, const AppState& b) {
    return a.zoneLine == b.zoneLine && a.zoneCode == b.zoneCode &&
           a.clockFormatLine == b.clockFormatLine && a.defaultCity1 == b.defaultCity1 &&
           a.defaultCity2 == b.defaultCity2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SettingsFolder folder;
    folder.enter();
    clearFolder();
    const auto arrangement = Arrangement(size % 4);
    const char* file = arrangement == Arrangement::Linked ? OtherName : SettingsFileName;
    writeSettingsFile(file, data, size);
    if (arrangement == Arrangement::HardLinked)
        require(::link(SettingsFileName, OtherName) == 0, "a hard link made");
    if (arrangement == Arrangement::Linked)
        require(::symlink(OtherName, SettingsFileName) == 0, "a link made");
    if (arrangement == Arrangement::WithAttribute)
        require(::setxattr(SettingsFileName, AttributeName, AttributeValue,
                           sizeof AttributeValue - 1, 0) == 0 ||
                    errno == ENOTSUP,
                "an attribute set");
    const QByteArray attribute = attributeOf(SettingsFileName);
    const QStringList names =
        arrangement == Arrangement::Alone || arrangement == Arrangement::WithAttribute
            ? QStringList{QString::fromLatin1(SettingsFileName)}
            : QStringList{QString::fromLatin1(SettingsFileName), QString::fromLatin1(OtherName)};

    AppState state;
    ReadSettings(state);

    require(state.zoneLine.startsWith(u"Zone="), "the zone line begins with \"Zone=\"");
    require(state.zoneCode == ZoneCodeFromLine(state.zoneLine), "the zone code of the zone line");
    require(state.clockFormatLine != u"24", "a clock-format line of 24 read as 24h");
    for (const QString* value :
         {&state.zoneLine, &state.clockFormatLine, &state.defaultCity1, &state.defaultCity2})
        require(value->size() <= MaxSettingsFileBytes, "no item beyond the read's bound");

    // The file is left as it was or replaced by the default file (never
    // through a link), and nothing else appears beside it.
    const QByteArray after = contents(file);
    const QByteArray before(reinterpret_cast<const char*>(data), qsizetype(size));
    require(after == before || (after == DefaultFile && arrangement != Arrangement::Linked),
            "the file unchanged or the default file");
    require(entries() == names, "no file but ZONARI.INI and its other name");

    // What is left reads back to the same values, so the next start agrees.
    AppState again;
    ReadSettings(again);
    require(sameValues(state, again), "the file read again gives the same values");

    // A save of what was read reads back as it was saved, whatever the values
    // hold and whatever the disk does part way. Where the save is refused
    // or fails, the file stays as it was, unless the reason says what else
    // it holds: the new settings (then they read back), or part of each.
    faults = faultsOf(data, size);
    setSettingsIo(&FaultyIo);
    const SaveResult saved = WriteSettings(again);
    setSettingsIo(nullptr);
    AppState afterSave;
    ReadSettings(afterSave);
    const bool holdsNew = saved.error.contains(u"holds the new settings");
    const bool holdsPart = saved.error.contains(u"may now hold part");
    require(!(saved.ok || holdsNew) || sameValues(again, afterSave),
            "a saved file reads back the same");
    if (!saved.ok && !holdsNew && !holdsPart)
        require(contents(file) == after, "a refused or failed save leaves the file alone");
    require(attributeOf(SettingsFileName) == attribute, "the attribute kept");
    // Every name still leads to the one file, and no temporary is left.
    require(entries() == names, "no file left beside the settings");
    if (arrangement == Arrangement::HardLinked)
        require(contents(OtherName) == contents(SettingsFileName), "hard links kept");
    if (arrangement == Arrangement::Linked)
        require(QFileInfo(QString::fromLatin1(SettingsFileName)).isSymLink(), "the link kept");

    folder.leave();
    return 0;
}
