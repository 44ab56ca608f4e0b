// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

// libFuzzer target for the settings reader and writer: every input becomes
// ZONARI.INI in a folder of this process's own, and ReadSettings reads it
// there into a fresh AppState, exactly as at start-up; then WriteSettings
// saves it back. The input's length picks how the file stands: on its own
// (saved by rename), hard-linked (saved in place) or behind a link.

#include "settings/settingsfile.h"
#include "settings/zonechoices.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray DefaultFile = "[General Settings]\r\nZone=0\r\n12h\r\n\r\n"
                               "[Default Cities]\r\nLondon\r\nNew York City\r\n";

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

enum class Arrangement { Alone, HardLinked, Linked };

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
    const auto arrangement = Arrangement(size % 3);
    const char* file = arrangement == Arrangement::Linked ? OtherName : SettingsFileName;
    writeSettingsFile(file, data, size);
    if (arrangement == Arrangement::HardLinked)
        require(::link(SettingsFileName, OtherName) == 0, "a hard link made");
    if (arrangement == Arrangement::Linked)
        require(::symlink(OtherName, SettingsFileName) == 0, "a link made");
    const QStringList names =
        arrangement == Arrangement::Alone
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
    // hold; where the save is refused, the file stays as it was.
    const SaveResult saved = WriteSettings(again);
    AppState afterSave;
    ReadSettings(afterSave);
    require(!saved.ok || sameValues(again, afterSave), "a saved file reads back the same");
    if (!saved.ok)
        require(contents(file) == after, "a refused save leaves the file alone");
    // Every name still leads to the one file, and no temporary is left.
    require(entries() == names, "no file left beside the settings");
    if (arrangement == Arrangement::HardLinked)
        require(contents(OtherName) == contents(SettingsFileName), "hard links kept");
    if (arrangement == Arrangement::Linked)
        require(QFileInfo(QString::fromLatin1(SettingsFileName)).isSymLink(), "the link kept");

    folder.leave();
    return 0;
}
