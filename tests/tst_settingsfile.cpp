// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/settingsfile.h"
#include "settings/settingsparse.h"
#include "settingsfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What ReadSettings leaves in AppState.
struct Fields {
    // The number read from the zone line, kept apart from its text because the two can disagree:
    // for "Zone=3", which no table entry matches, zoneCode is 0 while zoneLine stays "Zone=3".
    int zoneCode = 0;
    QString zoneLine;
    // Carried as text, not as a flag. A line of "24" is read as "24h", while something close to
    // it, such as "24 " with a blank behind, comes through unchanged.
    QString clockFormatLine;
    QString defaultCity1;
    QString defaultCity2;

    bool operator==(const Fields&) const = default;
};

// Qt Test finds this overload through the argument's namespace and prints both sides of a failed
// QCOMPARE with it. Cities are cut to 40 characters because some rows use names of 4096. The four
// strings go into one arg() call, so a "%1" inside a city is not taken for a placeholder.
char* toString(const Fields& fields) {
    return QTest::toString(QStringLiteral("{%1, \"%2\", \"%3\", \"%4\", \"%5\"}")
                               .arg(fields.zoneCode)
                               .arg(fields.zoneLine, fields.clockFormatLine,
                                    fields.defaultCity1.left(40), fields.defaultCity2.left(40)));
}

// What AppState must hold whenever start-up gets no usable settings, whether the file was then
// created, repaired or left alone. The rows tell those three outcomes apart by the bytes on disk.
const Fields Defaults{0, "Zone=0", "12h", "London", "New York City"};

// Copies just the five values that come from the settings lines, so a comparison ignores whatever
// else AppState carries, such as currentCity.
Fields fieldsOf(const AppState& state) {
    return {state.zoneCode, state.zoneLine, state.clockFormatLine, state.defaultCity1,
            state.defaultCity2};
}

// Another start in the same folder, which leaves this Zonari's record of
// what it found alone.
Fields readFields() {
    const SettingsFileFound running = settingsFileFound();
    AppState state;
    ReadSettings(state);
    settingsFileFound() = running;
    return fieldsOf(state);
}

// A Zonari of its own in this process: its state, and its record of what it
// found, put in place for each of its start-up and saves.
struct Instance {
    AppState state;
    SettingsFileFound found;

    void start() {
        ReadSettings(state);
        found = settingsFileFound();
    }
    SaveResult save() {
        settingsFileFound() = found;
        const SaveResult result = WriteSettings(state);
        found = settingsFileFound();
        return result;
    }
};

// Start-up, then OK with zone 1 chosen.
SaveResult startAndChooseZone1() {
    AppState state;
    ReadSettings(state);
    state.zoneLine = "Zone=1";
    return WriteSettings(state);
}

QByteArray contents(const QString& name = SettingsFileName) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray(); // null: no readable file
    return file.readAll();
}

// Identity of a directory entry, taken before and after an operation to show that nothing replaced
// it. The inode changes if another file is renamed over the name, the mode carries the file type,
// and the link target shows a link turned elsewhere.
struct EntryId {
    // Stays false when the name does not exist. Two snapshots of an absent name are equal, so a
    // test can compare "pipe" or "device" in all its cases, including those that never create
    // them.
    bool exists = false;
    mode_t mode = 0;
    ino_t inode = 0;
    QString linkTarget;
    bool operator==(const EntryId&) const = default;
};

EntryId idOf(const char* name) {
    struct stat info {};
    // lstat looks at the link itself, not at what it leads to. With stat, a dangling link or a
    // link to itself would fail and look like an absent entry.
    if (::lstat(name, &info) != 0)
        return {};
    return {true, info.st_mode, info.st_ino, QFileInfo(name).symLinkTarget()};
}

// Runs as a signal handler, possibly in the middle of any library call, so it may use only
// async-signal-safe functions: write and _exit, no Qt and no allocation. _exit ends the process
// with status 1 and skips destructors and cleanup().
extern "C" void watchdogFired(int) {
    const char message[] = "FAIL! a settings file operation blocked; the watchdog ended the test\n";
    // sizeof counts the terminating zero of the array, so one byte less is written. The result is
    // stored just to satisfy the compiler, since nothing more could be done about a failed write
    // here.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
}

// Generous: nothing here takes more than a fraction of a second unless it blocks.
constexpr unsigned WatchdogSeconds = 30;

// The things that can stand under the settings name instead of a plain file. A FIFO without a
// partner makes a simple open wait, which is why the watchdog matters most for these cases.
enum class Special {
    Folder,
    Fifo,
    Socket,
    Device,
    LinkToFifo,
    LinkToFolder,
    LinkToDevice,
    Dangling,
    Loop
};

// A node for the null device inside the test's own folder (root only).
bool makeNullDevice(const char* name) {
    // Major number 1 with minor number 3 is the null device on Linux. Without the privilege to
    // make nodes mknod fails, and the false returned lets a caller skip its case instead of
    // failing it.
    return ::mknod(name, S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// The same text in UTF-32 (or UTF-16), with a byte-order mark or without.
QByteArray encoded(const QByteArray& text, QStringEncoder::Encoding encoding, bool mark) {
    // An encoding with a fixed byte order writes no mark unless asked to, so the flag alone
    // decides between the two forms. The letter Z in little-endian UTF-32 is the bytes 5A 00 00 00
    // either way.
    QStringEncoder encoder(encoding,
                           mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder.encode(QString::fromUtf8(text));
}

// Two other users and a group nobody may be put in, by number only: the
// system needs no names for them.
constexpr uid_t OtherUser = 40101;
constexpr gid_t SharedGroup = 40100;

// How a file stands on disk: what a save must keep.
struct Kept {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    // Compared apart from the other fields: the same inode afterwards means the file was rewritten
    // in place, another one means a new file was renamed over it.
    ino_t inode = 0;
};

// Follows links, unlike idOf, because what a save must keep belongs to the real file. A name that
// cannot be examined gives all zeros.
Kept keptOf(const char* name) {
    struct stat info {};
    if (::stat(name, &info) != 0)
        return {};
    // The mask drops the file type and keeps the permission, set-id and sticky bits: a regular
    // file with st_mode 0106755 gives 06755.
    return {info.st_uid, info.st_gid, mode_t(info.st_mode & 07777), info.st_nlink, info.st_ino};
}

// The entries of a folder, hidden ones too.
QStringList entriesOf(const QString& folder) {
    // Hidden is needed to see the ".zonari-" temporaries, and System to see dangling links, FIFOs
    // and sockets. A folder that does not exist gives an empty list, which
    // saveKeepsOwnerGroupModeAndLinks relies on in the cases that have no "store".
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    // The order is by character code, so a dot comes before capitals and capitals before small
    // letters: ".zonari-Held00", ".zonari-abc123", "ZONARI.INI", "other.ini". Expected lists must
    // be written in that order.
    names.sort();
    return names;
}

// What another Zonari does to the file, through another of its names, while
// this one starts or saves.
enum class Holder {
    SavesAWhile, // locks it, writes half, waits, writes it whole, unlocks
    KeepsLocked, // locks it, writes half, and never lets go
};

enum class Shared {
    OtherUsersFileInGroupFolder, // saved by nobody, in the file's group
    UsersSetIdFileByRoot,
    OwnSetIdFile,
    HardLinked,
    HardLinkedTooLong,
    OtherUsersFileInStickyFolder,
    LinkToFileInReadOnlyFolder,
};

// What the file holds after a save that met faults.
enum class Left { Old, New, NewThenOldTail, Mixed };

// A file's access control list as the system stores it (the attribute
// system.posix_acl_access): user::rw-, user:OtherUser:rw-, group::---,
// mask::rw-, other::---, which leaves the file mode 0660.
QByteArray accessList() {
    QByteArray bytes;
    const auto add32 = [&bytes](quint32 value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((value >> shift) & 0xFF));
    };
    const auto entry = [&](quint16 tag, quint16 permissions, quint32 id) {
        bytes.append(char(tag & 0xFF)).append(char(tag >> 8));
        bytes.append(char(permissions & 0xFF)).append(char(permissions >> 8));
        add32(id);
    };
    constexpr quint32 NoId = 0xFFFFFFFF;
    add32(2); // the format's version
    entry(0x01, 6, NoId);
    entry(0x02, 6, OtherUser);
    entry(0x04, 0, NoId);
    entry(0x10, 6, NoId);
    entry(0x20, 0, NoId);
    return bytes;
}

// An extended attribute's value, or null where the file has none.
QByteArray attribute(const char* file, const char* name) {
    QByteArray value(4096, '\0');
    const ssize_t size = ::getxattr(file, name, value.data(), size_t(value.size()));
    return size < 0 ? QByteArray() : value.left(size);
}

// A plain function serves as the step hook and cannot capture anything, so the step to die at is
// passed through this variable. It is set before the fork, which hands the child its own copy.
SaveStep killAt = SaveStep::TemporaryMade;

// Called at each step of a save, and lets the steps before killAt pass. SIGKILL cannot be caught,
// so no destructor or tidying code runs, as in a power cut or a crash at that very point.
extern "C" void killHere(SaveStep step) {
    if (step == killAt)
        ::raise(SIGKILL);
}

} // namespace

Q_DECLARE_METATYPE(Fields)
Q_DECLARE_METATYPE(Special)
Q_DECLARE_METATYPE(Shared)
Q_DECLARE_METATYPE(SaveStep)
Q_DECLARE_METATYPE(Holder)
Q_DECLARE_METATYPE(DiskFaults)
Q_DECLARE_METATYPE(Left)

class TstSettingsFile : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the private slots by their names: this one once before everything, init() and
    // cleanup() around each test and each of its data rows, and a slot ending in _data just to
    // supply the rows of the test it is named after.
    void initTestCase();
    void init();
    void cleanup();

    void readItems_data();
    void readItems();
    void itemCutByTheBoundFails();
    void readSettings_data();
    void readSettings();
    void defaultFileIsExact();
    void repairLeavesAFileMadeGoodMeanwhile();
    void writeSettingsLayout();
    void writeSettingsQuotesOnlyWhenNeeded_data();
    void writeSettingsQuotesOnlyWhenNeeded();
    void writtenFileReadsBack();
    void specialFileIsNeverTouched_data();
    void specialFileIsNeverTouched();
    void linkToSettingsFileStaysLink();
    void linkToOtherFileIsNeverWritten_data();
    void linkToOtherFileIsNeverWritten();
    void unreadFileIsNeverWrittenOver();
    void tooLongFileIsNeverWrittenOver();
    void saveTooLongToReadBackIsRefused();
    void permissions_data();
    void permissions();
    void injectedWriteFailureKeepsOldFile();
    void inPlaceFaultsTellWhatTheFileHolds_data();
    void inPlaceFaultsTellWhatTheFileHolds();
    void fileSizeLimitKeepsOldFile_data();
    void fileSizeLimitKeepsOldFile();
    void saveKeepsOwnerGroupModeAndLinks_data();
    void saveKeepsOwnerGroupModeAndLinks();
    void saveKeepsAttributesAndAccessList_data();
    void saveKeepsAttributesAndAccessList();
    void hardLinkedInOverlayLowerLayer();
    void crashLeavesOldOrNewFile_data();
    void crashLeavesOldOrNewFile();
    void filesLikeTemporariesStay_data();
    void filesLikeTemporariesStay();
    void swappedFolderNeverRedirectsSave_data();
    void swappedFolderNeverRedirectsSave();
    void linkedFileSavedByAnotherInstance();
    void anotherSaveHoldsTheFile_data();
    void anotherSaveHoldsTheFile();
    void twoSaversNeverTear_data();
    void twoSaversNeverTear();
    void linkStillLeadingToTheFileIsSaved();
    void longPathNamedByLastPart();
    void longTargetNameSaves();
    void loneSurrogateSavedAsReplacement();

private:
    // Made anew for each data row, so no row sees files of another. A pointer lets cleanup()
    // choose the moment of destruction, after the folder has been left and listed.
    std::unique_ptr<CaseFolder> folder_;
    QStringList allowed_; // what the folder may hold when the case ends
    // A member, not a local of the socket case: a failed check returns from the test at once, and
    // cleanup() can still close the descriptor. -1 means none is open.
    int socket_ = -1;
};

void TstSettingsFile::initTestCase() {
    // Zeroed first, so the handler runs with no flags and no extra signals blocked. It is
    // installed once for the whole process, and init() then arms the timer for each case.
    struct sigaction action {};
    action.sa_handler = &watchdogFired;
    QCOMPARE(::sigaction(SIGALRM, &action, nullptr), 0);
}

void TstSettingsFile::init() {
    folder_ = std::make_unique<CaseFolder>();
    QVERIFY(folder_->ok());
    allowed_ = {SettingsFileName};
    forgetSettingsFile();
    ::alarm(WatchdogSeconds);
}

void TstSettingsFile::cleanup() {
    ::alarm(0);
    setSettingsIo(nullptr);
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
    folder_->leave();
    const QStringList left =
        QDir(folder_->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    folder_.reset();
    for (const QString& name : left)
        QVERIFY2(allowed_.contains(name), qPrintable("left behind: " + name));
}

// Rows for the reader of single items, without any meaning given to them. A comma, CR, LF or CR LF
// ends an item, blanks before it are skipped, and quotes protect what would otherwise end it.
void TstSettingsFile::readItems_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("items"); // in order, up to the read failure

    // The final line end closes "c" and does not start a fourth, empty item.
    QTest::newRow("comma splits a line")
        << QByteArray("a,b\r\nc\r\n") << QByteArrayList{"a", "b", "c"};
    // A comma announces one more item on the same line, so "a," gives "a" and an empty item, and
    // the line end after the comma closes that empty one.
    QTest::newRow("comma before line end") << QByteArray("a,\r\nb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("blank line is one empty item")
        << QByteArray("\r\n\r\nx\r\n") << QByteArrayList{"", "", "x"};
    QTest::newRow("line of blanks is one empty item")
        << QByteArray("   \r\nx") << QByteArrayList{"", "x"};
    QTest::newRow("lone LF ends a line")
        << QByteArray("a\nb\n\nc") << QByteArrayList{"a", "b", "", "c"};
    QTest::newRow("lone CR ends a line")
        << QByteArray("a\rb\r\rc") << QByteArrayList{"a", "b", "", "c"};
    // Only CR followed by LF counts as one line end. In the reverse order each byte ends a line,
    // which puts an empty item between "a" and "b".
    QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("last line without line end") << QByteArray("a\r\nb") << QByteArrayList{"a", "b"};
    QTest::newRow("blanks skipped before, kept after")
        << QByteArray("  New York City  ,  c") << QByteArrayList{"New York City  ", "c"};
    QTest::newRow("tabs are part of the item")
        << QByteArray("\ta\t\r\n") << QByteArrayList{"\ta\t"};
    QTest::newRow("quoted item keeps its comma")
        << QByteArray("\"Washington, DC\"\r\nc") << QByteArrayList{"Washington, DC", "c"};
    QTest::newRow("quoted item keeps leading blanks")
        << QByteArray("  \"  Rome\"\r\n") << QByteArrayList{"  Rome"};
    // The closing quote completes the item, but the rest up to the next comma or line end must
    // still be consumed. Otherwise " and more" would be read as the next item and push the later
    // settings one place on.
    QTest::newRow("text after closing quote dropped")
        << QByteArray("\"Oslo\" and more\r\nc") << QByteArrayList{"Oslo", "c"};
    QTest::newRow("text after closing quote dropped up to comma")
        << QByteArray("\"Oslo\"x,y") << QByteArrayList{"Oslo", "y"};
    QTest::newRow("unclosed quote runs to line end")
        << QByteArray("\"Oslo, Bergen\r\nc") << QByteArrayList{"Oslo, Bergen", "c"};
    QTest::newRow("empty quotes") << QByteArray("\"\"\r\nc") << QByteArrayList{"", "c"};
    QTest::newRow("quote inside an item is plain")
        << QByteArray("a\"b\",c") << QByteArrayList{"a\"b\"", "c"};
    // The literal is in two pieces because a hexadecimal escape takes in every hex digit that
    // follows it, and "b" is one.
    QTest::newRow("byte-order mark later is content") << QByteArray("a\r\n\xEF\xBB\xBF"
                                                                    "b")
                                                      << QByteArrayList{"a", "\xEF\xBB\xBF"
                                                                             "b"};
    QTest::newRow("part of a byte-order mark is content") << QByteArray("\xEF\xBB"
                                                                        "a")
                                                          << QByteArrayList{"\xEF\xBB"
                                                                            "a"};
    // The lengths are given because a QByteArray made from a plain literal would stop at the zero
    // byte: a, NUL, b, CR and LF are 5 bytes, of which 3 belong to the item.
    QTest::newRow("NUL bytes are content")
        << QByteArray("a\0b\r\n", 5) << QByteArrayList{QByteArray("a\0b", 3)};
    QTest::newRow("empty file") << QByteArray() << QByteArrayList{};
    // Blanks followed by a line end are an empty item, but blanks that run into the end of the
    // file are none. The seventh settings line depends on this difference between an empty city
    // and no city.
    QTest::newRow("blanks then end of file is no item")
        << QByteArray("a\r\n   ") << QByteArrayList{"a"};
    QTest::newRow("long line is one item")
        << QByteArray(100000, 'x') << QByteArrayList{QByteArray(100000, 'x')};
    QTest::newRow("long run of blanks skipped")
        << QByteArray(100000, ' ') + "x" << QByteArrayList{"x"};
    QTest::newRow("doubled quote inside quotes is one quote")
        << QByteArray("\"a\"\"b\",c") << QByteArrayList{"a\"b", "c"};
    // Of the four quotes the first opens, the middle two stand for one, and the last closes, which
    // leaves an item of a single quote.
    QTest::newRow("quoted quote alone") << QByteArray("\"\"\"\"\r\n") << QByteArrayList{"\""};
}

void TstSettingsFile::readItems() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, items);
    SettingsText text{bytes};
    QByteArrayList read;
    // Asks for at most one item more than expected. With two expected, a reader that never stops
    // is left after the third, and the longer list fails the comparison instead of looping until
    // the watchdog strikes.
    while (read.size() <= items.size()) {
        // No value means there is no further item, whereas an empty item is a value. Testing for
        // emptiness instead would stop at the first blank line.
        const std::optional<QByteArray> item = ReadSettingsItem(text);
        if (!item)
            break;
        read.append(*item);
    }
    QCOMPARE(read, items);
}

// Where the read stopped at its bound, an item that runs to the end of what
// was read is not whole and fails; the same bytes as a whole file give it.
void TstSettingsFile::itemCutByTheBoundFails() {
    SettingsText whole{"a\r\nbcd"};
    // Holds the same bytes as the other text and differs in the last value alone, which marks the
    // read as stopped at its bound.
    SettingsText cut{"a\r\nbcd", 0, true};
    QCOMPARE(ReadSettingsItem(whole), std::optional<QByteArray>("a"));
    QCOMPARE(ReadSettingsItem(whole), std::optional<QByteArray>("bcd"));
    // The line end behind "a" was seen, so that item is whole even in a cut text. Nothing was seen
    // behind "bcd", which might go on past the bound.
    QCOMPARE(ReadSettingsItem(cut), std::optional<QByteArray>("a"));
    QCOMPARE(ReadSettingsItem(cut), std::nullopt);
}

void TstSettingsFile::readSettings_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QByteArray>("after");

    const auto keep = [](const char* name, const QByteArray& bytes, const Fields& fields) {
        QTest::newRow(name) << true << bytes << fields << bytes;
    };
    const auto repair = [](const char* name, const QByteArray& bytes) {
        QTest::newRow(name) << true << bytes << Defaults << DefaultFile;
    };
    const Fields tokyoCairo{-9, "Zone=-9", "24h", "Tokyo", "Cairo"};
    const QByteArray tokyoCairoFile = fileWith("Zone=-9", "Tokyo", "Cairo", "24h");

    QTest::newRow("no file") << false << QByteArray() << Defaults << DefaultFile;
    keep("default file", DefaultFile, Defaults);
    keep("own zone and cities", tokyoCairoFile, tokyoCairo);
    repair("empty file", "");
    repair("six lines",
           lines({"[General Settings]", "Zone=1", "12h", "", "[Default Cities]", "Rome"}));
    repair("zone line in lower case", fileWith("zone=1", "Tokyo", "Cairo"));
    repair("zone line with a colon", fileWith("Zone:1", "Tokyo", "Cairo"));
    repair("zone line shorter than its prefix", fileWith("Zone", "Tokyo", "Cairo"));
    keep("blanks before the zone line skipped", fileWith("  Zone=1", "Tokyo", "Cairo"),
         {1, "Zone=1", "12h", "Tokyo", "Cairo"});
    keep("zone outside the table", fileWith("Zone=3", "Tokyo", "Cairo"),
         {0, "Zone=3", "12h", "Tokyo", "Cairo"});
    keep("clock format 24", fileWith("Zone=2", "Tokyo", "Cairo", "24"),
         {2, "Zone=2", "24h", "Tokyo", "Cairo"});
    keep("clock format other text carried", fileWith("Zone=2", "Tokyo", "Cairo", "24 "),
         {2, "Zone=2", "24 ", "Tokyo", "Cairo"});
    keep("ten lines", tokyoCairoFile + lines({"Oslo", "Zone=1", "x"}), tokyoCairo);
    keep("comma splits the sixth line",
         lines({"[General Settings]", "Zone=0", "12h", "", "[Default Cities]", "Washington, DC",
                "Tokyo"}),
         {0, "Zone=0", "12h", "Washington", "DC"});
    keep("any heading text",
         lines({"[Allgemein]", "Zone=1", "12h", "anything", "", "Rome", "Oslo"}),
         {1, "Zone=1", "12h", "Rome", "Oslo"});
    keep("file as the settings dialog writes it",
         lines({"[General Settings]", "Zone=-5", "12h", " ", "[Default Cities]", "Tokyo", "Cairo"}),
         {-5, "Zone=-5", "12h", "Tokyo", "Cairo"});
    keep("LF line ends", fileWith("Zone=-9", "Tokyo", "Cairo", "24h").replace("\r\n", "\n"),
         tokyoCairo);
    keep("CR line ends", fileWith("Zone=-9", "Tokyo", "Cairo", "24h").replace("\r\n", "\r"),
         tokyoCairo);
    keep("no final line end", fileWith("Zone=-9", "Tokyo", "Cairo", "24h").chopped(2), tokyoCairo);
    keep("mixed line ends", "[General Settings]\nZone=-9\r24h\r\n\n[Default Cities]\rTokyo\nCairo",
         tokyoCairo);
    keep("empty seventh line", fileWith("Zone=0", "Rome", ""), {0, "Zone=0", "12h", "Rome", ""});
    repair("seventh line of blanks without line end",
           lines({"[General Settings]", "Zone=0", "12h", "", "[Default Cities]", "Rome"}) + "   ");
    keep("quoted city with a comma", fileWith("Zone=0", "\"Washington, DC\"", "Tokyo"),
         {0, "Zone=0", "12h", "Washington, DC", "Tokyo"});
    keep("quoted city with leading blanks", fileWith("Zone=0", "\"  Rome\"", "Tokyo"),
         {0, "Zone=0", "12h", "  Rome", "Tokyo"});
    keep("text after closing quote dropped", fileWith("Zone=0", "\"Rome\" (Italy)", "Tokyo"),
         {0, "Zone=0", "12h", "Rome", "Tokyo"});
    keep("unclosed quote runs to line end", fileWith("Zone=0", "\"Rome, Italy", "Tokyo"),
         {0, "Zone=0", "12h", "Rome, Italy", "Tokyo"});
    keep("tabs and trailing blanks kept", fileWith("Zone=0", "\tOslo  ", "Tokyo"),
         {0, "Zone=0", "12h", "\tOslo  ", "Tokyo"});
    keep("byte-order mark", "\xEF\xBB\xBF" + tokyoCairoFile, tokyoCairo);
    keep("UTF-8 accents", fileWith("Zone=1", "Z\xC3\xBCrich", "S\xC3\xA3o Paulo"),
         {1, "Zone=1", "12h", u"Z\u00FCrich"_s, u"S\u00E3o Paulo"_s});
    keep("Windows-1252 accents", fileWith("Zone=1", "Z\xFCrich", "S\xE3o Paulo"),
         {1, "Zone=1", "12h", u"Z\u00FCrich"_s, u"S\u00E3o Paulo"_s});
    keep("Windows-1252 0x80 to 0x9F", fileWith("Zone=1", "\x80 \x8A\x9F", "\x81\x9D"),
         {1, "Zone=1", "12h", u"\u20AC \u0160\u0178"_s, u"\u0081\u009D"_s});
    keep("each line decoded on its own", fileWith("Zone=1", "Z\xC3\xBCrich", "Malm\xF6"),
         {1, "Zone=1", "12h", u"Z\u00FCrich"_s, u"Malm\u00F6"_s});
    keep("invalid UTF-8 in a discarded item leaves the others",
         "\xFF" + fileWith("Zone=1", "Z\xC3\xBCrich", "Oslo"),
         {1, "Zone=1", "12h", u"Z\u00FCrich"_s, "Oslo"});
    keep("UTF-16 little-endian", utf16(tokyoCairoFile, false), tokyoCairo);
    keep("UTF-16 big-endian", utf16(tokyoCairoFile, true), tokyoCairo);
    keep("UTF-16 little-endian without a mark",
         encoded(tokyoCairoFile, QStringEncoder::Utf16LE, false), tokyoCairo);
    keep("UTF-16 big-endian without a mark",
         encoded(tokyoCairoFile, QStringEncoder::Utf16BE, false), tokyoCairo);
    keep("UTF-32 little-endian", encoded(tokyoCairoFile, QStringEncoder::Utf32LE, true),
         tokyoCairo);
    keep("UTF-32 big-endian", encoded(tokyoCairoFile, QStringEncoder::Utf32BE, true), tokyoCairo);
    keep("UTF-16 accents", utf16(fileWith("Zone=1", "Z\xC3\xBCrich", "S\xC3\xA3o Paulo"), false),
         {1, "Zone=1", "12h", u"Z\u00FCrich"_s, u"S\u00E3o Paulo"_s});
    keep("Windows-1252 text that begins like a UTF-16 mark", "\xFF\xFE" + tokyoCairoFile,
         tokyoCairo);
    keep("heading of 5,000 characters",
         lines({"[" + QByteArray(5000, 'x') + "]", "Zone=-9", "24h", "", "[Default Cities]",
                "Tokyo", "Cairo"}),
         tokyoCairo);
    keep("separator of 20,000 blanks",
         lines({"[General Settings]", "Zone=-9", "24h", QByteArray(20000, ' '), "[Default Cities]",
                "Tokyo", "Cairo"}),
         tokyoCairo);
    keep("second heading of 100,000 characters",
         lines({"[General Settings]", "Zone=-9", "24h", "", QByteArray(100000, 'x'), "Tokyo",
                "Cairo"}),
         tokyoCairo);
    // A file longer than the read may hold good cities beyond it: never replaced.
    const auto untouched = [](const char* name, const QByteArray& bytes) {
        QTest::newRow(name) << true << bytes << Defaults << bytes;
    };
    untouched("heading beyond the whole read",
              lines({QByteArray(MaxSettingsFileBytes, 'x'), "Zone=-9", "24h", "",
                     "[Default Cities]", "Tokyo", "Cairo"}));
    untouched("separator beyond the whole read",
              lines({"[General Settings]", "Zone=-9", "24h", QByteArray(5 << 20, ' '),
                     "[Default Cities]", "Tokyo", "Cairo"}));
    untouched("last city cut off by the whole read",
              lines({QByteArray(MaxSettingsFileBytes - 100, 'x'), "Zone=-9", "24h", "",
                     "[Default Cities]", "Tokyo", QByteArray(200, 'y')}));
    // A bound inside a character of a long zone line or city: the part read
    // is judged by its whole characters, as UTF-8 like the rest of the line.
    const QByteArray ji = "\xE6\x99\x82"; // 時
    const QByteArray longZone = "Zone=" + ji.repeated(3000);
    const qsizetype zoneCut = 5 + 1500 * 3 + 1;
    untouched("bound inside a character of the zone line",
              lines({QByteArray(MaxSettingsFileBytes - zoneCut - 2, 'x'), longZone, "12h", "",
                     "[Default Cities]", "Tokyo", "Cairo"}));
    const qsizetype cityCut = 36 + 1500 * 3 + 2; // from line 1's end: lines 2 to 5, then the city
    untouched("bound inside a character of a city",
              lines({QByteArray(MaxSettingsFileBytes - cityCut, 'x'), "Zone=-9", "24h", "",
                     "[Default Cities]", ji.repeated(3000), "Cairo"}));
    // The bound at each place from the end of line 1's text (before its CR) to
    // past line 2: the zone line may be cut before it shows "Zone=", so no cut
    // file is ever taken for a damaged one. In UTF-16 each step is one unit. A
    // zone line in quotes reads as what they hold, also where the bound cuts it.
    const QByteArray rest = lines({"Zone=-5", "12h", "", "[Default Cities]", "Paris", "Tokyo"});
    const QByteArray quotedRest =
        lines({"\"Zone=-5\"", "12h", "", "[Default Cities]", "Paris", "Tokyo"});
    for (int step = -1; step <= 11; ++step) {
        for (const int variant : {0, 1, 2}) {
            const bool wide = variant == 1;
            const bool quoted = variant == 2;
            if (quoted && step < 3)
                continue; // the bound before line 2: as without quotes
            const qsizetype unit = wide ? 2 : 1;
            const qsizetype mark = wide ? 2 : 0;
            const qsizetype headingChars = (MaxSettingsFileBytes - mark) / unit - step;
            const QByteArray text =
                "[" + QByteArray(headingChars - 2, 'x') + "]\r\n" + (quoted ? quotedRest : rest);
            QTest::newRow(qPrintable(QStringLiteral("bound %1 %2 after line 1's text, %3%4")
                                         .arg(step)
                                         .arg(wide ? "units" : "bytes")
                                         .arg(wide ? "UTF-16" : "UTF-8")
                                         .arg(quoted ? ", zone line in quotes" : "")))
                << true << (wide ? utf16(text, false) : text) << Defaults
                << (wide ? utf16(text, false) : text);
        }
    }
    repair("bad zone line before the end of the whole read",
           lines({"[General Settings]", "zone=-9", "24h", QByteArray(5 << 20, ' '),
                  "[Default Cities]", "Tokyo", "Cairo"}));
    untouched("city cut off by the whole read",
              lines({"[General Settings]", "Zone=-9", "24h", "", "[Default Cities]",
                     QByteArray(MaxSettingsFileBytes, 'x'), "Cairo"}));
    keep("truncated UTF-8 sequence", fileWith("Zone=1", "Oslo\xC3", "Rome"),
         {1, "Zone=1", "12h", u"Oslo\u00C3"_s, "Rome"});
    keep("overlong UTF-8 form", fileWith("Zone=1", "a\xC0\xAF", "Rome"),
         {1, "Zone=1", "12h", u"a\u00C0\u00AF"_s, "Rome"});
    keep("UTF-8 encoded surrogate", fileWith("Zone=1", "a\xED\xA0\x80", "Rome"),
         {1, "Zone=1", "12h", u"a\u00ED\u00A0\u20AC"_s, "Rome"});
    keep("4096-character city", fileWith("Zone=0", QByteArray(4096, 'x'), "Rome"),
         {0, "Zone=0", "12h", QString(4096, u'x'), "Rome"});
    keep("4096 two-byte characters",
         fileWith("Zone=0", QByteArray("\xC3\xA9").repeated(4096), "Rome"),
         {0, "Zone=0", "12h", QString(4096, QChar(0xE9)), "Rome"});
    // No item's length makes a file damaged: the read's own bound is the limit.
    keep("4097-character city", fileWith("Zone=0", QByteArray(4097, 'x'), "Rome"),
         {0, "Zone=0", "12h", QString(4097, u'x'), "Rome"});
    keep("4097 Windows-1252 characters", fileWith("Zone=0", QByteArray(4097, '\xE9'), "Rome"),
         {0, "Zone=0", "12h", QString(4097, QChar(0xE9)), "Rome"});
    keep("zone line followed by 5,000 blanks",
         fileWith("Zone=1" + QByteArray(5000, ' '), "Tokyo", "Cairo"),
         {0, "Zone=1" + QString(5000, u' '), "12h", "Tokyo", "Cairo"});
    keep("city of three megabytes", fileWith("Zone=1", "Tokyo", QByteArray(3 << 20, 'c')),
         {1, "Zone=1", "12h", "Tokyo", QString(3 << 20, u'c')});
    repair("one line of a megabyte", QByteArray(1 << 20, 'x'));
    repair("NUL bytes only", QByteArray(64, '\0'));
    QByteArray everyByte;
    for (int code = 0; code < 256; ++code)
        everyByte.append(char(code));
    repair("every byte value", everyByte.repeated(4));
}

void TstSettingsFile::readSettings() {
    QFETCH(bool, present);
    QFETCH(QByteArray, before);
    QFETCH(Fields, fields);
    QFETCH(QByteArray, after);
    if (present)
        QVERIFY(put(before));
    // The read comes first because it is what creates or repairs the file. The bytes checked on
    // the next line are its second result.
    QCOMPARE(readFields(), fields);
    QCOMPARE(contents(), after);
}

void TstSettingsFile::defaultFileIsExact() {
    // Starts from something longer than the default file, so that 500 old bytes would show if the
    // new text were laid over them without shortening the file.
    QVERIFY(put(QByteArray(500, 'x')));
    QVERIFY(WriteDefaultSettings());
    // The seven lines with their CR LF take 20, 8, 5, 2, 18, 8 and 15 bytes, 76 together.
    QCOMPARE(contents().size(), 76);
    QCOMPARE(contents(), DefaultFile);
}

// The repair replaces only a file that is damaged when it comes to write:
// another Zonari may have saved good settings since start-up read the file.
void TstSettingsFile::repairLeavesAFileMadeGoodMeanwhile() {
    const QByteArray good = fileWith("Zone=1", "Tokyo", "Cairo", "12h", " ");
    QVERIFY(put(good));
    QVERIFY(WriteDefaultSettings());
    QCOMPARE(contents(), good);
}

void TstSettingsFile::writeSettingsLayout() {
    // Longer than what is written below, so a leftover tail of the old text would break the exact
    // comparison at the end.
    QVERIFY(put(DefaultFile + QByteArray(500, 'x')));
    AppState state;
    state.zoneLine = "Zone=-5";
    state.clockFormatLine = "24h";
    state.defaultCity1 = u"Z\u00FCrich"_s;
    state.defaultCity2 = "New York City";
    state.currentCity = "Tokyo"; // the cities shown never reach the file
    const SaveResult saved = WriteSettings(state);
    QVERIFY(saved.ok);
    QVERIFY(saved.error.isEmpty());
    QCOMPARE(contents(), QByteArray("[General Settings]\r\nZone=-5\r\n24h\r\n \r\n"
                                    "[Default Cities]\r\nZ\xC3\xBCrich\r\nNew York City\r\n"));
}

// Quotes appear just where the reader would otherwise lose something: for a comma, a leading blank
// or a leading quote. Trailing blanks, tabs and a quote further inside are kept by the reader as
// they are and need none.
void TstSettingsFile::writeSettingsQuotesOnlyWhenNeeded_data() {
    QTest::addColumn<QString>("city");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain") << "London" << QByteArray("London");
    QTest::newRow("empty") << "" << QByteArray("");
    QTest::newRow("comma") << "Washington, DC" << QByteArray("\"Washington, DC\"");
    QTest::newRow("leading blank") << "  Rome" << QByteArray("\"  Rome\"");
    QTest::newRow("trailing blank") << "Rome  " << QByteArray("Rome  ");
    QTest::newRow("tab") << "\tRome" << QByteArray("\tRome");
    QTest::newRow("quote inside") << "a\"b" << QByteArray("a\"b");
    // A quote in first place would be read as an opening one. The item is therefore quoted and its
    // own quote doubled, which puts three in front of the name and one behind it.
    QTest::newRow("leading quote") << "\"Rome" << QByteArray("\"\"\"Rome\"");
    // Two quotes doubled make four, and the enclosing pair makes six.
    QTest::newRow("quotes only") << "\"\"" << QByteArray("\"\"\"\"\"\"");
    QTest::newRow("comma and a quote inside")
        << "Rome \"Eternal\", Italy" << QByteArray("\"Rome \"\"Eternal\"\", Italy\"");
}

void TstSettingsFile::writeSettingsQuotesOnlyWhenNeeded() {
    QFETCH(QString, city);
    QFETCH(QByteArray, line);
    AppState state;
    state.zoneLine = "Zone=0";
    state.clockFormatLine = "12h";
    state.defaultCity1 = city;
    state.defaultCity2 = "Oslo";
    QVERIFY(WriteSettings(state).ok);
    // Counting from 0, piece 5 is the sixth line, the first city. Splitting at LF leaves the CR on
    // each piece, hence the one appended to the expected text. value() gives an empty array if
    // there are too few lines, so a short file fails the comparison and does not stop the program.
    QCOMPARE(contents().split('\n').value(5), line + "\r");
    QCOMPARE(readFields().defaultCity1, city);
}

// The seven lines hold no separate zone code, so -9 comes back from the text "Zone=-9". "24" comes
// back as "24h" because reading settles that form, and the comma in the city survives through its
// quotes.
void TstSettingsFile::writtenFileReadsBack() {
    AppState state;
    state.zoneCode = -9;
    state.zoneLine = "Zone=-9";
    state.clockFormatLine = "24";
    state.defaultCity1 = u"S\u00E3o Paulo"_s;
    state.defaultCity2 = "Washington, DC";
    QVERIFY(WriteSettings(state).ok);
    QCOMPARE(readFields(), (Fields{-9, "Zone=-9", "24h", u"S\u00E3o Paulo"_s, "Washington, DC"}));
}

void TstSettingsFile::specialFileIsNeverTouched_data() {
    QTest::addColumn<Special>("special");
    QTest::newRow("folder") << Special::Folder;
    QTest::newRow("FIFO") << Special::Fifo;
    QTest::newRow("socket") << Special::Socket;
    QTest::newRow("device node") << Special::Device;
    QTest::newRow("link to a FIFO") << Special::LinkToFifo;
    QTest::newRow("link to a folder") << Special::LinkToFolder;
    QTest::newRow("link to a device") << Special::LinkToDevice;
    QTest::newRow("dangling link") << Special::Dangling;
    QTest::newRow("link to itself") << Special::Loop;
}

// Puts one entry of the given kind under the settings name, then runs all three operations on it:
// start-up read, default file and save. Each must come back without blocking, and none may change
// the entry or what it leads to.
void TstSettingsFile::specialFileIsNeverTouched() {
    QFETCH(Special, special);
    switch (special) {
    case Special::Folder:
        QVERIFY(QDir().mkdir(SettingsFileName));
        break;
    case Special::Fifo:
        // Nobody opens the other end, so a reader or writer that opened this in the ordinary
        // blocking way would hang until the watchdog ended the test.
        QCOMPARE(::mkfifo(SettingsFileName, 0644), 0);
        break;
    case Special::Socket: {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socket_ >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The name is relative and short, so it fits the small fixed array in the address, which
        // the full path of a test folder might not.
        std::strcpy(address.sun_path, SettingsFileName);
        QCOMPARE(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        break;
    }
    case Special::LinkToFifo:
        QCOMPARE(::mkfifo("pipe", 0644), 0);
        QCOMPARE(::symlink("pipe", SettingsFileName), 0);
        // A second entry that belongs to the case. Without its name in the list, cleanup() would
        // report it as left behind.
        allowed_ << "pipe";
        break;
    case Special::LinkToFolder:
        QVERIFY(QDir().mkdir("folder"));
        QCOMPARE(::symlink("folder", SettingsFileName), 0);
        allowed_ << "folder";
        break;
    case Special::Device:
        if (!makeNullDevice(SettingsFileName))
            QSKIP("creating a device node needs root");
        break;
    case Special::LinkToDevice:
        // Never a link to a system device as root: a fault here would replace it.
        if (::geteuid() == 0) {
            QVERIFY(makeNullDevice("device"));
            QCOMPARE(::symlink("device", SettingsFileName), 0);
            allowed_ << "device";
        } else {
            QCOMPARE(::symlink("/dev/null", SettingsFileName), 0);
        }
        break;
    case Special::Dangling:
        QCOMPARE(::symlink("missing.ini", SettingsFileName), 0);
        break;
    case Special::Loop:
        // Resolving this link never comes to an end, and the system gives up with an error. The
        // link has an identity of its own all the same, which idOf can read.
        QCOMPARE(::symlink(SettingsFileName, SettingsFileName), 0);
        break;
    }
    const EntryId before = idOf(SettingsFileName);
    const EntryId pipeBefore = idOf("pipe");
    const EntryId deviceBefore = idOf("device");

    QCOMPARE(readFields(), Defaults);
    QVERIFY(!WriteDefaultSettings());
    // A state that has not been through ReadSettings, so the save has to recognise the unsuitable
    // entry on its own.
    AppState state;
    state.zoneLine = "Zone=1";
    const SaveResult saved = WriteSettings(state);
    QVERIFY(!saved.ok);
    QVERIFY(!saved.error.isEmpty());

    QCOMPARE(idOf(SettingsFileName), before);
    QCOMPARE(idOf("pipe"), pipeBefore);
    QCOMPARE(idOf("device"), deviceBefore);
    // Writing through the dangling link would have created its target, so the target must still be
    // absent.
    QVERIFY(!QFileInfo::exists("missing.ini"));
    if (special == Special::Folder || special == Special::LinkToFolder)
        QVERIFY(QDir(SettingsFileName).isEmpty());
}

// A user who keeps the file elsewhere and links to it keeps the link; the
// content, and the writer's temporary file, go to the real file's folder.
void TstSettingsFile::linkToSettingsFileStaysLink() {
    allowed_ << "store";
    QVERIFY(QDir().mkdir("store"));
    const QByteArray own = fileWith("Zone=-9", "Tokyo", "Cairo", "24h");
    QVERIFY(put(own, "store/real.ini"));
    QCOMPARE(::symlink("store/real.ini", SettingsFileName), 0);
    const EntryId link = idOf(SettingsFileName);

    AppState state;
    ReadSettings(state);
    QCOMPARE(fieldsOf(state), (Fields{-9, "Zone=-9", "24h", "Tokyo", "Cairo"}));
    QCOMPARE(contents("store/real.ini"), own);

    // Two saves in a row, because the first may leave a new file with another inode at the target.
    // The second must still accept it as the settings that start-up read.
    for (const char* zoneLine : {"Zone=1", "Zone=2"}) {
        state.zoneLine = QLatin1String(zoneLine);
        QVERIFY(WriteSettings(state).ok);
        // The helper leaves the fourth line empty and a save writes one blank there, so the
        // doubled line end in the expected text is turned into one with a blank between.
        QCOMPARE(contents("store/real.ini"),
                 fileWith(zoneLine, "Tokyo", "Cairo", "24h").replace("\r\n\r\n", "\r\n \r\n"));
        QCOMPARE(idOf(SettingsFileName), link);
    }
    QCOMPARE(QDir("store").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"real.ini"});
}

// What a link leads to is written only when start-up read it as the
// settings: never a file of some other kind, nor one the link was turned to
// while Zonari ran.
void TstSettingsFile::linkToOtherFileIsNeverWritten_data() {
    QTest::addColumn<QByteArray>("target");   // what the link leads to at start-up
    QTest::addColumn<QByteArray>("turnedTo"); // empty: the link stays as it was
    QTest::newRow("notes") << QByteArray("notes\r\n") << QByteArray();
    QTest::newRow("damaged settings") << fileWith("zone=1", "Tokyo", "Cairo") << QByteArray();
    QTest::newRow("empty file") << QByteArray("") << QByteArray();
    QTest::newRow("good settings, then turned to notes")
        << fileWith("Zone=1", "Tokyo", "Cairo") << QByteArray("notes\r\n");
    // Another Zonari's settings beside the ones read, in the same folder: a
    // file of its own, never taken for this one's.
    QTest::newRow("good settings, then turned to another Zonari's file beside them")
        << fileWith("Zone=1", "Tokyo", "Cairo") << fileWith("Zone=-5", "Lima", "Oslo", "12h", " ");
    // The same path text, another file behind it: what a link turned while
    // start-up was reading leaves too.
    QTest::newRow("good settings, then notes put in their place")
        << fileWith("Zone=1", "Tokyo", "Cairo") << QByteArray("notes\r\n");
}

void TstSettingsFile::linkToOtherFileIsNeverWritten() {
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, turnedTo);
    allowed_ << "home";
    QVERIFY(QDir().mkdir("home"));
    QVERIFY(put(target, "home/notes.txt"));
    QCOMPARE(::symlink("home/notes.txt", SettingsFileName), 0);

    AppState state;
    ReadSettings(state);
    // With nothing to turn, the target itself was no usable settings file. The read must have
    // fallen back to the defaults and, as checked below, not have repaired the target.
    if (turnedTo.isEmpty()) {
        QCOMPARE(fieldsOf(state), Defaults);
    } else {
        QVERIFY(put(turnedTo, "home/other.txt"));
        // The two last rows carry the same data, and the row's name selects the way the file is
        // exchanged. Renaming that row would silently change what it tests.
        if (QByteArray(QTest::currentDataTag()).contains("in their place")) {
            // The link and its path text stay the same while the file behind them becomes another.
            // Comparing paths alone would not notice, so the save has to tell files apart by more
            // than their names.
            QCOMPARE(::rename("home/other.txt", "home/notes.txt"), 0);
        } else {
            QCOMPARE(::unlink(SettingsFileName), 0);
            QCOMPARE(::symlink("home/other.txt", SettingsFileName), 0);
        }
        target = turnedTo;
    }
    const EntryId link = idOf(SettingsFileName);
    const QString linked = QFileInfo(SettingsFileName).symLinkTarget();
    QCOMPARE(contents(linked), target);

    const SaveResult saved = WriteSettings(state);
    QVERIFY(!saved.ok);
    QVERIFY2(saved.error.contains("symbolic link"), qPrintable(saved.error));
    QCOMPARE(contents(linked), target);
    QCOMPARE(idOf(SettingsFileName), link);
}

// A start-up that found the file but could not open it (here: no descriptor
// left) never saves the default cities over the user's own.
void TstSettingsFile::unreadFileIsNeverWrittenOver() {
    const QByteArray own = fileWith("Zone=-9", "Tokyo", "Cairo", "24h");
    QVERIFY(put(own));
    AppState state;
    {
        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        const rlimit saved = limit;
        // Only the soft limit is lowered, which may be raised again up to the hard limit without
        // privileges. At most 256 keeps the loop that uses up the descriptors short.
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        std::vector<int> held;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held.push_back(fd);
        // Taken at once, since ReadSettings and close may change errno. It is compared further
        // down, after the descriptors and the limit are back, because a failing check returns
        // immediately.
        const int error = errno;
        ReadSettings(state);
        for (const int fd : held)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved);
        QCOMPARE(error, EMFILE);
    }
    QCOMPARE(fieldsOf(state), Defaults);
    QCOMPARE(contents(), own);

    const SaveResult saved = WriteSettings(state);
    QVERIFY(!saved.ok);
    QVERIFY2(saved.error.contains("could not be read"), qPrintable(saved.error));
    // Descriptors are free again by now, so the reason named here must have been remembered from
    // the start-up read.
    QVERIFY2(saved.error.contains(qt_error_string(EMFILE)), qPrintable(saved.error));
    QCOMPARE(contents(), own);

    // Once the file is gone there is nothing left to lose.
    QVERIFY(QFile::remove(SettingsFileName));
    // The refusal is tied to the file that could not be read. With that file gone, the same state
    // may be saved and creates a new one.
    QVERIFY(WriteSettings(state).ok);
    QCOMPARE(contents().left(28), QByteArray("[General Settings]\r\nZone=0\r\n"));
}

// The user's cities may lie past what start-up reads: OK says why it keeps the file.
void TstSettingsFile::tooLongFileIsNeverWrittenOver() {
    const QByteArray own = lines({"[General Settings]", "Zone=-9", "24h", QByteArray(5 << 20, ' '),
                                  "[Default Cities]", "Tokyo", "Cairo"});
    QVERIFY(put(own));
    AppState state;
    ReadSettings(state);
    QCOMPARE(fieldsOf(state), Defaults);
    const SaveResult saved = WriteSettings(state);
    QVERIFY(!saved.ok);
    QVERIFY2(saved.error.contains("too long to read"), qPrintable(saved.error));
    // A plain comparison, so a failure does not have to format more than five megabytes of blanks
    // for the log.
    QVERIFY(contents() == own);
}

// A city of Windows-1252 accents doubles in UTF-8: a save that would pass
// the read's bound is refused, and the file read at start-up stays.
void TstSettingsFile::saveTooLongToReadBackIsRefused() {
    const QByteArray own = fileWith("Zone=1", QByteArray(3 << 20, '\xE9'), "Cairo");
    QVERIFY(put(own));
    const Fields read = readFields();
    QCOMPARE(read.defaultCity1.size(), 3 << 20);
    AppState state;
    ReadSettings(state);
    const SaveResult saved = WriteSettings(state);
    QVERIFY(!saved.ok);
    QVERIFY2(saved.error.contains("4 MiB"), qPrintable(saved.error));
    QVERIFY(contents() == own);
    QCOMPARE(readFields(), read);
}

void TstSettingsFile::permissions_data() {
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QByteArray>("after"); // what the file holds after the read
    QTest::addColumn<bool>("writeOk");

    const QByteArray damaged = fileWith("zone=1", "Tokyo", "Cairo");
    const QByteArray good = fileWith("Zone=1", "Tokyo", "Cairo");
    const Fields goodFields{1, "Zone=1", "12h", "Tokyo", "Cairo"};
    // Neither the default file nor a temporary can be created here. Start-up must still go on with
    // the default values, and the later save has to report the refusal.
    QTest::newRow("read-only folder without a file")
        << QByteArray() << 0 << 0555 << Defaults << QByteArray() << false;
    // A file the user may write is written in place where no new file can
    // be made beside it.
    QTest::newRow("read-only folder with a damaged file")
        << damaged << 0644 << 0555 << Defaults << DefaultFile << true;
    QTest::newRow("read-only folder with a good file")
        << good << 0644 << 0555 << goodFields << good << true;
    // The folder would allow a new file to be renamed over this one, but the file's own mode
    // forbids writing. The save honours that instead of going round it.
    QTest::newRow("read-only file with a bad zone line")
        << damaged << 0444 << 0755 << Defaults << damaged << false;
    // It could be written but not read, so start-up cannot know whether it is damaged. It is kept,
    // and so is it at the later save.
    QTest::newRow("write-only file") << good << 0200 << 0755 << Defaults << good << false;
    QTest::newRow("folder without any permission")
        << good << 0644 << 0 << Defaults << good << false;
}

void TstSettingsFile::permissions() {
    QFETCH(QByteArray, before);
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(Fields, fields);
    QFETCH(QByteArray, after);
    QFETCH(bool, writeOk);
    // Null means that no file is made, in which case the file mode of the row is not used.
    if (!before.isNull()) {
        QVERIFY(put(before));
        QVERIFY(handOver(SettingsFileName));
        QCOMPARE(::chmod(SettingsFileName, mode_t(fileMode)), 0);
    }
    QVERIFY(handOver("."));
    // Comes last, because once the folder is closed the steps that prepare the file might be
    // refused too.
    QCOMPARE(::chmod(".", mode_t(folderMode)), 0);

    // As the program does: the start-up read, then a save from the same state.
    AppState state;
    {
        // The ordinary user exists just for this block. The checks after it run as the original
        // user again, who can look at files that the row closes to the ordinary one.
        const AsOrdinaryUser user;
        if (!user.ok())
            QSKIP("running as root and could not become an ordinary user: root ignores file "
                  "permissions, so these cases cannot be checked");
        ReadSettings(state);
    }
    QCOMPARE(fieldsOf(state), fields);
    QCOMPARE(contents(), after);

    state.zoneLine = "Zone=1";
    state.defaultCity1 = "Rome";
    SaveResult saved;
    {
        const AsOrdinaryUser user;
        QVERIFY2(user.ok(), "could not become an ordinary user again to save");
        saved = WriteSettings(state);
    }
    QCOMPARE(saved.ok, writeOk);
    QCOMPARE(saved.error.isEmpty(), writeOk);
    if (!writeOk) {
        // The message must carry the system's own words for a refused access, not just a general
        // failure.
        QVERIFY2(saved.error.contains(qt_error_string(EACCES)), qPrintable(saved.error));
        QCOMPARE(contents(), after);
    }
}

void TstSettingsFile::injectedWriteFailureKeepsOldFile() {
    const QByteArray old = fileWith("Zone=2", "Tokyo", "Cairo");
    QVERIFY(put(old));
    setSettingsIo(&FullDiskIo);
    AppState state;
    state.zoneLine = "Zone=1";
    const SaveResult saved = WriteSettings(state);
    QVERIFY(!saved.ok);
    QCOMPARE(saved.error, QStringLiteral("No space left on device"));
    QCOMPARE(contents(), old);

    // The repair fails the same way: start with the defaults, file untouched.
    const QByteArray damaged = fileWith("zone=2", "Tokyo", "Cairo");
    QVERIFY(put(damaged));
    QCOMPARE(readFields(), Defaults);
    QCOMPARE(contents(), damaged);
}

// A save in place (a hard-linked file) under disk faults: a write that stops
// short is carried on; one that fails part way is undone; and whatever the
// fault, the reason says what the file holds now, never that nothing changed
// when something did.
void TstSettingsFile::inPlaceFaultsTellWhatTheFileHolds_data() {
    QTest::addColumn<DiskFaults>("diskFaults");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<Left>("left");
    QTest::addColumn<QString>("told"); // in the reason, when not saved
    const QString failure = qt_error_string(EIO);
    QTest::newRow("short writes carried on") << DiskFaults{7} << true << Left::New << QString();
    QTest::newRow("first write fails: nothing changed")
        << DiskFaults{0, 0, true} << false << Left::Old << failure;
    QTest::newRow("write fails part way: old text put back")
        << DiskFaults{30, 1} << false << Left::Old
        << failure + "; ZONARI.INI was put back as it was";
    QTest::newRow("write fails part way, and so does putting back")
        << DiskFaults{30, 1, true} << false << Left::Mixed
        << "may now hold part of the new settings over the old ones";
    QTest::newRow("cut fails") << DiskFaults{0, -1, false, true} << false << Left::NewThenOldTail
                               << "it holds the new settings, followed by the end of the old";
    QTest::newRow("flush fails") << DiskFaults{0, -1, false, false, true} << false << Left::New
                                 << "holds the new settings now, but the system could not confirm";
}

void TstSettingsFile::inPlaceFaultsTellWhatTheFileHolds() {
    QFETCH(DiskFaults, diskFaults);
    QFETCH(bool, saved);
    QFETCH(Left, left);
    QFETCH(QString, told);
    const QByteArray old = fileWith("Zone=2", QByteArray(200, 't'), QByteArray(200, 'c'));
    const QByteArray saving = fileWith("Zone=1", "Rome", "Oslo", "12h", " ");
    QVERIFY(put(old));
    QCOMPARE(::link(SettingsFileName, "other.ini"), 0);
    allowed_ << "other.ini";
    AppState state;
    ReadSettings(state);
    state.zoneLine = "Zone=1";
    state.defaultCity1 = "Rome";
    state.defaultCity2 = "Oslo";
    faults = diskFaults;
    setSettingsIo(&FaultyIo);
    const SaveResult result = WriteSettings(state);
    setSettingsIo(nullptr);
    QCOMPARE(result.ok, saved);
    QVERIFY2(result.error.contains(told), qPrintable(result.error));
    const QByteArray now = contents();
    switch (left) {
    case Left::Old:
        QCOMPARE(now, old);
        break;
    case Left::New:
        QCOMPARE(now, saving);
        break;
    case Left::NewThenOldTail:
        QCOMPARE(now.left(saving.size()), saving);
        QCOMPARE(now.size(), old.size());
        QCOMPARE(readFields(), (Fields{1, "Zone=1", "12h", "Rome", "Oslo"}));
        break;
    case Left::Mixed:
        QVERIFY(now != old && now != saving);
        break;
    }
    QCOMPARE(contents("other.ini"), now);
}

// A file-size limit below the new file's length is met with the not-saved
// message before anything is written, never by the signal that ends a
// process writing past it: at OK, by rename or in place, and at start-up's
// repair. The limit lies past the first bytes old and new settings share.
void TstSettingsFile::fileSizeLimitKeepsOldFile_data() {
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<bool>("hardLinked");
    QTest::addColumn<bool>("repair"); // start-up's repair rather than OK
    const QByteArray good = fileWith("Zone=2", "Tokyo", "Cairo");
    QTest::newRow("by rename") << good << false << false;
    QTest::newRow("in place, hard-linked") << good << true << false;
    QTest::newRow("repair at start-up") << fileWith("zone=2", "Tokyo", "Cairo") << false << true;
}

void TstSettingsFile::fileSizeLimitKeepsOldFile() {
    QFETCH(QByteArray, old);
    QFETCH(bool, hardLinked);
    QFETCH(bool, repair);
    QVERIFY(put(old));
    if (hardLinked) {
        QCOMPARE(::link(SettingsFileName, "other.ini"), 0);
        allowed_ << "other.ini";
    }
    // In a process of its own, as the limit and the signal's default action
    // would be for Zonari.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::alarm(WatchdogSeconds);
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(2);
        limit.rlim_cur = 32;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(2);
        AppState state;
        if (repair) {
            ReadSettings(state);
            ::_exit(fieldsOf(state) == Defaults ? 0 : 3);
        }
        state.zoneLine = "Zone=1";
        state.defaultCity1 = "Rome";
        const SaveResult result = WriteSettings(state);
        ::_exit(!result.ok && result.error.contains(u"file-size limit of 32 bytes") ? 0 : 4);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status),
             qPrintable(QStringLiteral("ended by signal %1").arg(WTERMSIG(status))));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(contents(), old);
    if (hardLinked)
        QCOMPARE(contents("other.ini"), old);
}

// A save keeps the file as the user set it up: its owner, group and mode,
// and every name it has. Where a new file cannot keep them, the old one is
// rewritten in place; where that cannot be done safely either, nothing changes.
void TstSettingsFile::saveKeepsOwnerGroupModeAndLinks_data() {
    QTest::addColumn<Shared>("shared");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("sameInode"); // written in place
    QTest::newRow("another user's file in a shared group folder")
        << Shared::OtherUsersFileInGroupFolder << true << true;
    QTest::newRow("a user's set-id file saved by root")
        << Shared::UsersSetIdFileByRoot << true << false;
    QTest::newRow("a user's set-id file saved by that user")
        << Shared::OwnSetIdFile << true << false;
    QTest::newRow("hard-linked file") << Shared::HardLinked << true << true;
    QTest::newRow("hard-linked file, settings longer than a page")
        << Shared::HardLinkedTooLong << false << true;
    QTest::newRow("another user's file in a sticky folder")
        << Shared::OtherUsersFileInStickyFolder << true << true;
    QTest::newRow("writable link target in a read-only folder")
        << Shared::LinkToFileInReadOnlyFolder << true << true;
}

void TstSettingsFile::saveKeepsOwnerGroupModeAndLinks() {
    QFETCH(Shared, shared);
    QFETCH(bool, saved);
    QFETCH(bool, sameInode);
    if (::geteuid() != 0)
        QSKIP("these cases need files of several users, which only root can set up");
    const QByteArray longCity(3000, 'x');
    const QByteArray old = shared == Shared::HardLinkedTooLong
                               ? fileWith("Zone=2", longCity, longCity)
                               : fileWith("Zone=2", "Tokyo", "Cairo");
    const char* file = SettingsFileName;
    std::optional<gid_t> saverGroup;
    bool asRoot = false;
    switch (shared) {
    case Shared::OtherUsersFileInGroupFolder:
        QVERIFY(put(old));
        QCOMPARE(::chown(SettingsFileName, OtherUser, SharedGroup), 0);
        QCOMPARE(::chmod(SettingsFileName, 0660), 0);
        QCOMPARE(::chown(".", 0, SharedGroup), 0);
        QCOMPARE(::chmod(".", 0770), 0);
        saverGroup = SharedGroup;
        break;
    case Shared::UsersSetIdFileByRoot:
        QVERIFY(put(old));
        QVERIFY(handOver(SettingsFileName));
        QCOMPARE(::chmod(SettingsFileName, 06755), 0);
        asRoot = true;
        break;
    case Shared::OwnSetIdFile:
        QVERIFY(put(old));
        QVERIFY(handOver(SettingsFileName));
        QVERIFY(handOver("."));
        QCOMPARE(::chmod(SettingsFileName, 06755), 0);
        break;
    case Shared::HardLinked:
    case Shared::HardLinkedTooLong:
        QVERIFY(put(old));
        QCOMPARE(::link(SettingsFileName, "other.ini"), 0);
        allowed_ << "other.ini";
        asRoot = true;
        break;
    case Shared::OtherUsersFileInStickyFolder:
        QVERIFY(put(old));
        QCOMPARE(::chown(SettingsFileName, OtherUser, OtherUser), 0);
        QCOMPARE(::chmod(SettingsFileName, 0666), 0);
        QCOMPARE(::chmod(".", 01777), 0);
        break;
    case Shared::LinkToFileInReadOnlyFolder:
        QVERIFY(QDir().mkdir("store"));
        allowed_ << "store";
        QVERIFY(put(old, "store/real.ini"));
        QVERIFY(handOver("store/real.ini"));
        QVERIFY(handOver("store"));
        QVERIFY(handOver("."));
        QCOMPARE(::chmod("store", 0555), 0);
        QCOMPARE(::symlink("store/real.ini", SettingsFileName), 0);
        file = "store/real.ini";
        break;
    }
    const Kept before = keptOf(file);
    AppState state;
    SaveResult result;
    {
        std::optional<AsOrdinaryUser> user;
        if (!asRoot)
            user.emplace(saverGroup);
        QVERIFY(asRoot || user->ok());
        ReadSettings(state);
        state.zoneLine = "Zone=1";
        result = WriteSettings(state);
    }
    ::chmod("store", 0755);
    const Kept after = keptOf(file);
    QCOMPARE(after.owner, before.owner);
    QCOMPARE(after.group, before.group);
    QCOMPARE(after.mode, before.mode);
    QCOMPARE(after.links, before.links);
    QCOMPARE(after.inode == before.inode, sameInode);
    QCOMPARE(result.ok, saved);
    const QByteArray now = contents(QLatin1String(file));
    if (saved) {
        QCOMPARE(readFields().zoneLine, "Zone=1");
        QVERIFY(now.startsWith("[General Settings]\r\nZone=1\r\n"));
    } else {
        QVERIFY2(result.error.contains("hard links") && result.error.contains("4096"),
                 qPrintable(result.error));
        QCOMPARE(now, old);
    }
    if (shared == Shared::HardLinked || shared == Shared::HardLinkedTooLong)
        QCOMPARE(contents("other.ini"), now);
    QCOMPARE(entriesOf("store").filter("zonari"), QStringList());
}

// A save keeps what the user set on the file beyond its mode: extended
// attributes, and an access control list, which gives other users access
// the mode cannot show.
void TstSettingsFile::saveKeepsAttributesAndAccessList_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("an extended attribute") << QByteArray("user.note") << QByteArray("home copy");
    QTest::newRow("an access control list")
        << QByteArray("system.posix_acl_access") << accessList();
}

void TstSettingsFile::saveKeepsAttributesAndAccessList() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QVERIFY(put(fileWith("Zone=2", "Tokyo", "Cairo")));
    if (::setxattr(SettingsFileName, name.constData(), value.constData(), size_t(value.size()),
                   0) != 0) {
        QVERIFY2(errno == ENOTSUP || errno == EOPNOTSUPP, std::strerror(errno));
        QSKIP("the test folder's file system keeps no such attribute");
    }
    const Kept before = keptOf(SettingsFileName);
    const SaveResult result = startAndChooseZone1();
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(readFields().zoneLine, "Zone=1");
    QCOMPARE(attribute(SettingsFileName, name.constData()), value);
    QCOMPARE(keptOf(SettingsFileName).mode, before.mode);
}

// An overlay file system gives a file of its lower layer a copy of its own
// when it is opened for writing, so a hard-linked one would lose its other
// names' sharing: OK writes neither, each time, and says why.
void TstSettingsFile::hardLinkedInOverlayLowerLayer() {
    allowed_ << "lower"
             << "upper"
             << "work"
             << "merged";
    for (const char* folder : {"lower", "upper", "work", "merged"})
        QVERIFY(QDir().mkdir(folder));
    const QByteArray old = fileWith("Zone=2", "Tokyo", "Cairo");
    QVERIFY(put(old, "lower/ZONARI.INI"));
    QCOMPARE(::link("lower/ZONARI.INI", "lower/other.ini"), 0);
    const QByteArray options =
        "lowerdir=" + QFile::encodeName(QDir::current().absoluteFilePath("lower")) +
        ",upperdir=" + QFile::encodeName(QDir::current().absoluteFilePath("upper")) +
        ",workdir=" + QFile::encodeName(QDir::current().absoluteFilePath("work"));
    if (::mount("overlay", "merged", "overlay", 0, options.constData()) != 0)
        QSKIP(qPrintable(u"cannot mount an overlay file system here (%1): it needs root"_s.arg(
            QString::fromLocal8Bit(std::strerror(errno)))));
    QVERIFY(QDir::setCurrent("merged"));
    AppState state;
    ReadSettings(state);
    QCOMPARE(state.zoneLine, "Zone=2");
    QStringList reasons;
    for (const char* zoneLine : {"Zone=1", "Zone=-5"}) {
        state.zoneLine = QLatin1String(zoneLine);
        const SaveResult result = WriteSettings(state);
        reasons << (result.ok ? u"saved"_s : result.error);
    }
    const QByteArray now = contents();
    const QByteArray other = contents("other.ini");
    QVERIFY(QDir::setCurrent(".."));
    QCOMPARE(::umount2("merged", MNT_DETACH), 0);
    QCOMPARE(now, old);
    QCOMPARE(other, old);
    for (const QString& reason : reasons)
        QVERIFY2(reason.contains("overlay file system"), qPrintable(reason));
}

// A save killed at any point leaves the old settings or the new ones whole,
// and nothing else beside them: by rename (the user's own file) and in place
// (a hard-linked one, whose longer old text outlasts the write until the cut).
// Killed between naming its whole temporary and renaming it, it leaves that
// temporary, which the next save removes.
void TstSettingsFile::crashLeavesOldOrNewFile_data() {
    QTest::addColumn<SaveStep>("step");
    QTest::addColumn<bool>("hardLinked");
    QTest::addColumn<bool>("viaWriter"); // killed by the byte writer, half way through
    const auto row = [](const char* name, SaveStep step, bool hardLinked, bool viaWriter = false) {
        QTest::newRow(name) << step << hardLinked << viaWriter;
    };
    row("temporary made", SaveStep::TemporaryMade, false);
    row("half written", SaveStep::Written, false, true);
    row("written", SaveStep::Written, false);
    row("owner, mode and attributes set", SaveStep::OwnerAndModeSet, false);
    row("synced, before the temporary is named", SaveStep::Synced, false);
    row("named, before the rename", SaveStep::Named, false);
    row("renamed", SaveStep::Renamed, false);
    row("in place: opened", SaveStep::InPlaceOpened, true);
    row("in place: written, not yet cut", SaveStep::InPlaceWritten, true);
    row("in place: cut", SaveStep::InPlaceCut, true);
}

void TstSettingsFile::crashLeavesOldOrNewFile() {
    QFETCH(SaveStep, step);
    QFETCH(bool, hardLinked);
    QFETCH(bool, viaWriter);
    const QByteArray old = lines({"[General Settings]", "Zone=2", "12h", QByteArray(300, ' '),
                                  "[Default Cities]", "Tokyo", "Cairo"});
    QVERIFY(put(old));
    if (hardLinked) {
        QCOMPARE(::link(SettingsFileName, "other.ini"), 0);
        allowed_ << "other.ini";
    }
    killAt = step;
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        AppState state;
        ReadSettings(state);
        state.zoneLine = "Zone=1";
        if (viaWriter) {
            static constexpr SettingsIo KilledHalfWay = {
                [](int fd, const void* bytes, size_t, off_t at) {
                    [[maybe_unused]] const ssize_t n = ::pwrite(fd, bytes, 20, at);
                    ::raise(SIGKILL);
                    return ssize_t(-1);
                },
                &::ftruncate, &::fsync};
            setSettingsIo(&KilledHalfWay);
        } else {
            setSaveStepHook(&killHere);
        }
        WriteSettings(state);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the save never got there");

    const Fields fields = readFields();
    QCOMPARE(fields.defaultCity2, "Cairo");
    QVERIFY2(fields.zoneLine == "Zone=1" || contents() == old, qPrintable(fields.zoneLine));
    if (hardLinked)
        QCOMPARE(contents("other.ini"), contents());
    const QStringList names =
        hardLinked ? QStringList({SettingsFileName, "other.ini"}) : QStringList({SettingsFileName});
    QStringList left = entriesOf(".");
    if (step == SaveStep::Named) {
        QCOMPARE(left.size(), 2);
        const QString temporary = left.takeFirst();
        QVERIFY2(temporary.startsWith(".zonari-"), qPrintable(temporary));
        QVERIFY(contents(temporary).startsWith("[General Settings]\r\nZone=1\r\n"));
    }
    QCOMPARE(left, names);

    // A later save leaves a leftover alone: it cannot know it for one.
    AppState state;
    ReadSettings(state);
    state.zoneLine = "Zone=-5";
    QVERIFY(WriteSettings(state).ok);
    left = entriesOf(".");
    if (step == SaveStep::Named) {
        QCOMPARE(left.size(), names.size() + 1);
        QCOMPARE(::unlink(qPrintable(left.takeFirst())), 0);
    }
    QCOMPARE(left, names);
}

// A file under a name like the temporary's is never removed by a save:
// notes, a copy of the settings another program holds open, and one that
// shares its content with another folder's settings file.
void TstSettingsFile::filesLikeTemporariesStay_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("linked"); // a second name, in a folder of its own
    const QByteArray saved =
        "[General Settings]\r\nZone=1\r\n12h\r\n \r\n[Default Cities]\r\nTokyo\r\nCairo\r\n";
    QTest::newRow("notes") << QByteArray("my notes\r\n") << false << false;
    QTest::newRow("saved settings held open by another program") << saved << true << false;
    QTest::newRow("saved settings with a second name") << saved << false << true;
    QTest::newRow("the default file, alone") << DefaultFile << false << false;
}

void TstSettingsFile::filesLikeTemporariesStay() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, held);
    QFETCH(bool, linked);
    const QString name = linked ? ".zonari-2names" : ".zonari-backup";
    QVERIFY(put(fileWith("Zone=2", "Tokyo", "Cairo")));
    QVERIFY(put(bytes, name));
    allowed_ << name;
    if (linked) {
        QCOMPARE(::mkdir("other", 0700), 0);
        QCOMPARE(::link(".zonari-2names", "other/ZONARI.INI"), 0);
        allowed_ << "other";
    }
    int holder[2] = {-1, -1};
    pid_t child = -1;
    if (held) {
        QCOMPARE(::pipe(holder), 0);
        child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::alarm(WatchdogSeconds); // should the test stop before it ends this
            const int open = ::open(".zonari-backup", O_RDONLY | O_CLOEXEC);
            char ready = open >= 0 ? 'y' : 'n';
            [[maybe_unused]] const ssize_t told = ::write(holder[1], &ready, 1);
            for (;;)
                ::pause(); // holding it until ended
        }
        char ready = 0;
        QCOMPARE(::read(holder[0], &ready, 1), 1);
        QCOMPARE(ready, 'y');
    }
    AppState state;
    ReadSettings(state);
    state.zoneLine = "Zone=-5";
    const SaveResult result = WriteSettings(state);
    if (held) {
        ::close(holder[0]);
        ::close(holder[1]);
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
    }
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(contents(name), bytes);
    QCOMPARE(keptOf(qPrintable(name)).links, nlink_t(linked ? 2 : 1));
    QCOMPARE(readFields().zoneLine, "Zone=-5");
    if (linked) {
        QCOMPARE(::unlink("other/ZONARI.INI"), 0);
        QCOMPARE(::rmdir("other"), 0);
    }
}

// ZONARI.INI links to d/zonari while another user swaps d, in a folder they
// may change, with a link to the user's private folder, over and over: every
// save goes to the file read at start-up or is refused, and the private file
// is never touched, not even when it holds settings as a Zonari saves them
// (such a file is taken for another Zonari's save only where start-up read).
void TstSettingsFile::swappedFolderNeverRedirectsSave_data() {
    QTest::addColumn<QByteArray>("secret");
    QTest::newRow("notes of the user's own") << QByteArray("my own notes\r\n");
    QTest::newRow("settings of another Zonari") << DefaultFile;
}

void TstSettingsFile::swappedFolderNeverRedirectsSave() {
    QFETCH(QByteArray, secret);
    allowed_ << "public"
             << "private";
    QVERIFY(QDir().mkpath("public/d"));
    QVERIFY(QDir().mkdir("private"));
    QVERIFY(put(secret, "private/zonari"));
    QVERIFY(put(fileWith("Zone=2", "Tokyo", "Cairo"), "public/d/zonari"));
    // The link has to be absolute: after a swap it stands at public/d, and a relative target would
    // be looked up from inside "public".
    QCOMPARE(::symlink(QFile::encodeName(QDir::current().absoluteFilePath("private")).constData(),
                       "public/swap"),
             0);
    QCOMPARE(::symlink("public/d/zonari", SettingsFileName), 0);
    AppState state;
    ReadSettings(state);
    QCOMPARE(state.zoneLine, "Zone=2");

    // Names the folder by descriptor for the renames, so the swapping does not depend on a path
    // being resolved each time.
    const int folder = ::open("public", O_PATH | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    std::atomic<bool> stop = false;
    std::atomic<int> swaps = 0;
    std::thread swapper([&] {
        while (!stop) {
            // The exchange is atomic, so "d" exists at every moment, either as the real folder or
            // as the link. A save can meet the change between any two of its steps.
            if (::renameat2(folder, "d", folder, "swap", RENAME_EXCHANGE) == 0)
                ++swaps;
        }
    });
    int saved = 0;
    QStringList otherReasons; // anything but the link refused
    // No check stands in this loop: a failing one would return while the other thread still runs,
    // and destroying a thread that was not joined ends the program. Results are gathered and
    // judged after the join.
    for (int round = 0; round < 1000; ++round) {
        state.zoneLine = round % 2 ? "Zone=1" : "Zone=-5";
        const SaveResult result = WriteSettings(state);
        saved += result.ok;
        if (!result.ok && !result.error.contains("symbolic link") &&
            !otherReasons.contains(result.error))
            otherReasons << result.error;
    }
    stop = true;
    swapper.join();
    // Put d back where it was, the real folder.
    if (QFileInfo("public/d").isSymLink())
        QCOMPARE(::renameat2(folder, "d", folder, "swap", RENAME_EXCHANGE), 0);
    ::close(folder);
    qInfo("%d of 1000 saves went through, %d swaps", saved, swaps.load());
    // Without a single swap the saves would have met no competition and the case would prove
    // nothing. How many saves succeed depends on timing, so that number is just logged.
    QVERIFY(swaps > 0);
    QCOMPARE(contents("private/zonari"), secret);
    QCOMPARE(entriesOf("private"), QStringList{"zonari"});
    QCOMPARE(entriesOf("public/d"), QStringList{"zonari"});
    QCOMPARE(otherReasons, QStringList());
    QVERIFY(contents("public/d/zonari").startsWith("[General Settings]\r\nZone="));
}

// Two Zonaris started on one linked file: each saves over what the other saved.
void TstSettingsFile::linkedFileSavedByAnotherInstance() {
    allowed_ << "store";
    QVERIFY(QDir().mkdir("store"));
    QVERIFY(put(fileWith("Zone=2", "Tokyo", "Cairo"), "store/real.ini"));
    QCOMPARE(::symlink("store/real.ini", SettingsFileName), 0);
    Instance first;
    Instance second;
    first.start();
    second.start();
    for (const char* zoneLine : {"Zone=1", "Zone=-5", "Zone=0"}) {
        for (Instance* instance : {&first, &second}) {
            instance->state.zoneLine = QLatin1String(zoneLine);
            const SaveResult result = instance->save();
            QVERIFY2(result.ok, qPrintable(result.error));
            QCOMPARE(readFields().zoneLine, QLatin1String(zoneLine));
        }
    }
}

// Another Zonari saving the file, under its lock, through another of its
// names: this one's save waits and comes after it, never into the middle of
// it, and start-up waits to judge the file whole; a file kept locked for
// longer than any save takes is left as it is, and OK says why.
void TstSettingsFile::anotherSaveHoldsTheFile_data() {
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<bool>("startUp"); // else a save from settings read before
    QTest::newRow("save waits for another save to end") << Holder::SavesAWhile << false;
    QTest::newRow("start-up waits for another save to end") << Holder::SavesAWhile << true;
    QTest::newRow("save gives up on a file kept locked") << Holder::KeepsLocked << false;
    QTest::newRow("start-up leaves a file kept locked alone") << Holder::KeepsLocked << true;
}

void TstSettingsFile::anotherSaveHoldsTheFile() {
    QFETCH(Holder, holder);
    QFETCH(bool, startUp);
    const QByteArray old = fileWith("Zone=2", "Tokyo", "Cairo");
    const QByteArray theirs = fileWith("Zone=-5", "Lima", "Oslo", "12h", " ");
    QVERIFY(put(old));
    QCOMPARE(::link(SettingsFileName, "other.ini"), 0);
    allowed_ << "other.ini";
    AppState state;
    if (!startUp)
        ReadSettings(state);
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const int fd = ::open("other.ini", O_RDWR | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::ftruncate(fd, 0) != 0 ||
            ::write(fd, theirs.constData(), 30) != 30 || ::write(ready[1], "x", 1) != 1)
            ::_exit(1);
        if (holder == Holder::KeepsLocked)
            ::pause();
        ::usleep(300'000);
        ::_exit(::pwrite(fd, theirs.constData(), size_t(theirs.size()), 0) == theirs.size() ? 0
                                                                                            : 1);
    }
    ::close(ready[1]);
    char byte = 0;
    QCOMPARE(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    SaveResult result;
    if (startUp) {
        ReadSettings(state);
    } else {
        state.zoneLine = "Zone=1";
        result = WriteSettings(state);
    }
    if (holder == Holder::KeepsLocked)
        ::kill(child, SIGKILL);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    const QByteArray half = theirs.left(30);
    if (holder == Holder::KeepsLocked) {
        QCOMPARE(contents(), half);
        if (startUp) {
            QCOMPARE(fieldsOf(state), Defaults);
            result = WriteSettings(state);
            QCOMPARE(contents(), half);
        }
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains("locked for more than 2 seconds"), qPrintable(result.error));
    } else if (startUp) {
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(contents(), theirs);
        QCOMPARE(fieldsOf(state), (Fields{-5, "Zone=-5", "12h", "Lima", "Oslo"}));
    } else {
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(contents(), fileWith("Zone=1", "Tokyo", "Cairo", "12h", " "));
    }
    QCOMPARE(contents("other.ini"), contents());
}

// Two Zonaris saving one file over and over, in place (a hard-linked file) or
// by rename, while a third starts again and again: every start reads one
// whole file of the two (or the first), never replaces it, and every save is
// done. ZONARI_SAVES_EACH sets how many saves each makes, for a longer run.
void TstSettingsFile::twoSaversNeverTear_data() {
    QTest::addColumn<bool>("hardLinked");
    QTest::newRow("in place") << true;
    QTest::newRow("by rename") << false;
}

void TstSettingsFile::twoSaversNeverTear() {
    QFETCH(bool, hardLinked);
    const int savesEach = qEnvironmentVariableIntValue("ZONARI_SAVES_EACH") > 0
                              ? qEnvironmentVariableIntValue("ZONARI_SAVES_EACH")
                              : 300;
    ::alarm(WatchdogSeconds + unsigned(savesEach / 20));
    const QByteArray first = fileWith("Zone=2", "Tokyo", "Cairo");
    QVERIFY(put(first));
    if (hardLinked) {
        QCOMPARE(::link(SettingsFileName, "other.ini"), 0);
        allowed_ << "other.ini";
    }
    // Of different lengths, so that a save in place cuts the file each time.
    const QList<Fields> saved = {
        {1, "Zone=1", "12h", QString(900, u'a'), QString(900, u'b')},
        {-5, "Zone=-5", "12h", "Lima", "Oslo"},
    };
    std::vector<pid_t> savers;
    for (const Fields& fields : saved) {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            AppState state;
            ReadSettings(state);
            state.zoneLine = fields.zoneLine;
            state.defaultCity1 = fields.defaultCity1;
            state.defaultCity2 = fields.defaultCity2;
            int failures = 0;
            for (int round = 0; round < savesEach; ++round)
                failures += !WriteSettings(state).ok;
            ::_exit(failures == 0 ? 0 : 1);
        }
        savers.push_back(child);
    }
    // What start-up sees, and the file's bytes under the lock start-up reads
    // under: each a whole file of the two savers' (or the first).
    const Fields startFields{2, "Zone=2", "12h", "Tokyo", "Cairo"};
    QByteArrayList wholeFiles = {first};
    for (const Fields& fields : saved)
        wholeFiles << fileWith(fields.zoneLine.toUtf8(), fields.defaultCity1.toUtf8(),
                               fields.defaultCity2.toUtf8(), "12h", " ");
    int reads = 0;
    int notWhole = 0;
    int status = 0;
    int saversDone = 0;
    for (int round = 0; saversDone < 2; ++round) {
        const Fields fields = readFields();
        ++reads;
        notWhole += !saved.contains(fields) && fields != startFields;
        QFile file(SettingsFileName);
        if (file.open(QIODevice::ReadOnly) && ::flock(file.handle(), LOCK_SH) == 0) {
            ++reads;
            notWhole += !wholeFiles.contains(file.readAll());
        }
        for (pid_t& saver : savers) {
            if (saver > 0 && ::waitpid(saver, &status, WNOHANG) == saver) {
                QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "a save failed");
                saver = 0;
                ++saversDone;
            }
        }
    }
    qInfo("%d saves by each of two savers; %d reads, %d of them not one whole file", savesEach,
          reads, notWhole);
    QCOMPARE(notWhole, 0);
    QVERIFY(wholeFiles.contains(contents()));
    if (hardLinked)
        QCOMPARE(contents("other.ini"), contents());
}

// A relative link still leads to the very file after the working folder was
// renamed under the running program.
void TstSettingsFile::linkStillLeadingToTheFileIsSaved() {
    // Names the folder as it is called at the end, since "work" no longer exists when cleanup()
    // looks.
    allowed_ << "renamed";
    QVERIFY(QDir().mkpath("work/store"));
    QVERIFY(put(fileWith("Zone=2", "Tokyo", "Cairo"), "work/store/real.ini"));
    QCOMPARE(::symlink("store/real.ini", "work/ZONARI.INI"), 0);
    QVERIFY(QDir::setCurrent("work"));
    AppState state;
    ReadSettings(state);
    QCOMPARE(state.zoneLine, "Zone=2");
    // Done from inside the folder, which stays the working folder under its new name. A full path
    // remembered from start-up would lead nowhere now, while the relative link still works.
    QCOMPARE(::rename("../work", "../renamed"), 0);
    state.zoneLine = "Zone=1";
    const SaveResult result = WriteSettings(state);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(contents("store/real.ini").left(28), QByteArray("[General Settings]\r\nZone=1\r\n"));
}

// In a working folder whose path is longer than the system can give whole,
// a refusal names the file, and the file a link leads to, by their last parts.
void TstSettingsFile::longPathNamedByLastPart() {
    allowed_ << "deep";
    const QByteArray part(200, 'p');
    QCOMPARE(::mkdir("deep", 0700), 0);
    QCOMPARE(::chdir("deep"), 0);
    int depth = 0;
    for (; depth < 22; ++depth) {
        QCOMPARE(::mkdir(part.constData(), 0700), 0);
        QCOMPARE(::chdir(part.constData()), 0);
    }
    QVERIFY(put("notes of mine\r\n", "notes.txt"));
    QCOMPARE(::symlink("notes.txt", SettingsFileName), 0);
    AppState state;
    ReadSettings(state);
    QCOMPARE(fieldsOf(state), Defaults);
    const SaveResult result = WriteSettings(state);
    QCOMPARE(contents("notes.txt"), QByteArray("notes of mine\r\n"));
    // Out again by name: the folder's full path is too long to leave by.
    QCOMPARE(::unlink(SettingsFileName), 0);
    QCOMPARE(::unlink("notes.txt"), 0);
    for (; depth > 0; --depth) {
        QCOMPARE(::chdir(".."), 0);
        QCOMPARE(::rmdir(part.constData()), 0);
    }
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(u"symbolic link to \u2026/notes.txt, which"_s),
             qPrintable(result.error));
    QCOMPARE(result.file, u"\u2026/"_s + QString::fromLatin1(part) + u"/ZONARI.INI"_s);
}

// The temporary's name fits the system's name limit whatever the target is called.
void TstSettingsFile::longTargetNameSaves() {
    const QByteArray name(250, 'n');
    allowed_ << QString::fromLatin1(name);
    QVERIFY(put(fileWith("Zone=2", "Tokyo", "Cairo"), QString::fromLatin1(name)));
    QCOMPARE(::symlink(name.constData(), SettingsFileName), 0);
    const SaveResult result = startAndChooseZone1();
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(readFields().zoneLine, "Zone=1");
}

// Half a surrogate pair in a UTF-16 file reads, and saves, as the
// replacement character, never as a question mark that reads as text.
void TstSettingsFile::loneSurrogateSavedAsReplacement() {
    QByteArray bytes = utf16(fileWith("Zone=1", "Oslo", "Rome"), false);
    // Finds the letters O and s as UTF-16 units and goes in behind the first, two bytes further
    // on. 00 D8 is the unit D800 in little-endian order, the first half of a pair whose second
    // half never comes.
    bytes.insert(bytes.indexOf(QByteArray("O\0s\0", 4)) + 2, QByteArray("\x00\xD8", 2));
    QVERIFY(put(bytes));
    AppState state;
    ReadSettings(state);
    QCOMPARE(state.defaultCity1, u"O\uFFFDslo"_s);
    QVERIFY(WriteSettings(state).ok);
    // EF BF BD is the replacement character U+FFFD in UTF-8, the encoding in which settings are
    // written.
    QVERIFY(contents().contains("O\xEF\xBF\xBDslo\r\n"));
}

// Runs with a core application alone, so these tests need no display.
QTEST_GUILESS_MAIN(TstSettingsFile)
#include "tst_settingsfile.moc"
