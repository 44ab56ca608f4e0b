#include "settings/settingsfile.h"
#include "settingsfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What ReadSettings leaves in AppState.
struct Fields {
    int zoneCode = 0;
    QString zoneLine;
    QString clockFormatLine;
    QString defaultCity1;
    QString defaultCity2;

    bool operator==(const Fields&) const = default;
};

char* toString(const Fields& fields) {
    return QTest::toString(QStringLiteral("{%1, \"%2\", \"%3\", \"%4\", \"%5\"}")
                               .arg(fields.zoneCode)
                               .arg(fields.zoneLine, fields.clockFormatLine,
                                    fields.defaultCity1.left(40), fields.defaultCity2.left(40)));
}

const Fields Defaults{0, "Zone=0", "12h", "London", "New York City"};

Fields FieldsOf(const AppState& state) {
    return {state.zoneCode, state.zoneLine, state.clockFormatLine, state.defaultCity1,
            state.defaultCity2};
}

Fields ReadFields() {
    AppState state;
    ReadSettings(state);
    return FieldsOf(state);
}

// A well-formed file with the given zone line and cities.
QByteArray FileWith(const QByteArray& zoneLine, const QByteArray& city1, const QByteArray& city2,
                    const QByteArray& clockFormat = "12h") {
    return Lines(
        {"[General Settings]", zoneLine, clockFormat, "", "[Default Cities]", city1, city2});
}

QByteArray Contents(const QString& name = SettingsFileName) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray(); // null: no readable file
    return file.readAll();
}

bool Put(const QByteArray& bytes, const QString& name = SettingsFileName) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

struct EntryId {
    bool exists = false;
    mode_t mode = 0;
    ino_t inode = 0;
    QString linkTarget;
    bool operator==(const EntryId&) const = default;
};

EntryId IdOf(const char* name) {
    struct stat info {};
    if (::lstat(name, &info) != 0)
        return {};
    return {true, info.st_mode, info.st_ino, QFileInfo(name).symLinkTarget()};
}

extern "C" void WatchdogFired(int) {
    const char message[] = "FAIL! a settings file operation blocked; the watchdog ended the test\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
}

// Generous: nothing here takes more than a fraction of a second unless it blocks.
constexpr unsigned WatchdogSeconds = 30;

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
bool MakeNullDevice(const char* name) {
    return ::mknod(name, S_IFCHR | 0666, makedev(1, 3)) == 0;
}

} // namespace

Q_DECLARE_METATYPE(Fields)
Q_DECLARE_METATYPE(Special)

class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readItems_data();
    void readItems();
    void itemCutByTheBoundFails();
    void readSettings_data();
    void readSettings();
    void defaultFileIsExact();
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
    void permissions_data();
    void permissions();
    void injectedWriteFailureKeepsOldFile();
    void fileSizeLimitKeepsOldFile();

private:
    std::unique_ptr<CaseFolder> folder_;
    QStringList allowed_; // what the folder may hold when the case ends
    int socket_ = -1;
};

void TestSettingsFile::initTestCase() {
    struct sigaction action {};
    action.sa_handler = &WatchdogFired;
    QCOMPARE(::sigaction(SIGALRM, &action, nullptr), 0);
}

void TestSettingsFile::init() {
    folder_ = std::make_unique<CaseFolder>();
    QVERIFY(folder_->ok());
    allowed_ = {SettingsFileName};
    ::alarm(WatchdogSeconds);
}

void TestSettingsFile::cleanup() {
    ::alarm(0);
    SetSettingsWriter(nullptr);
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

void TestSettingsFile::readItems_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("items"); // in order, up to the read failure

    QTest::newRow("comma splits a line")
        << QByteArray("a,b\r\nc\r\n") << QByteArrayList{"a", "b", "c"};
    QTest::newRow("comma before line end") << QByteArray("a,\r\nb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("blank line is one empty item")
        << QByteArray("\r\n\r\nx\r\n") << QByteArrayList{"", "", "x"};
    QTest::newRow("line of blanks is one empty item")
        << QByteArray("   \r\nx") << QByteArrayList{"", "x"};
    QTest::newRow("lone LF ends a line")
        << QByteArray("a\nb\n\nc") << QByteArrayList{"a", "b", "", "c"};
    QTest::newRow("lone CR ends a line")
        << QByteArray("a\rb\r\rc") << QByteArrayList{"a", "b", "", "c"};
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
    QTest::newRow("text after closing quote dropped")
        << QByteArray("\"Oslo\" and more\r\nc") << QByteArrayList{"Oslo", "c"};
    QTest::newRow("text after closing quote dropped up to comma")
        << QByteArray("\"Oslo\"x,y") << QByteArrayList{"Oslo", "y"};
    QTest::newRow("unclosed quote runs to line end")
        << QByteArray("\"Oslo, Bergen\r\nc") << QByteArrayList{"Oslo, Bergen", "c"};
    QTest::newRow("empty quotes") << QByteArray("\"\"\r\nc") << QByteArrayList{"", "c"};
    QTest::newRow("quote inside an item is plain")
        << QByteArray("a\"b\",c") << QByteArrayList{"a\"b\"", "c"};
    QTest::newRow("byte-order mark later is content") << QByteArray("a\r\n\xEF\xBB\xBF"
                                                                    "b")
                                                      << QByteArrayList{"a", "\xEF\xBB\xBF"
                                                                             "b"};
    QTest::newRow("part of a byte-order mark is content") << QByteArray("\xEF\xBB"
                                                                        "a")
                                                          << QByteArrayList{"\xEF\xBB"
                                                                            "a"};
    QTest::newRow("NUL bytes are content")
        << QByteArray("a\0b\r\n", 5) << QByteArrayList{QByteArray("a\0b", 3)};
    QTest::newRow("empty file") << QByteArray() << QByteArrayList{};
    QTest::newRow("blanks then end of file is no item")
        << QByteArray("a\r\n   ") << QByteArrayList{"a"};
    QTest::newRow("long line is one item")
        << QByteArray(100000, 'x') << QByteArrayList{QByteArray(100000, 'x')};
    QTest::newRow("long run of blanks skipped")
        << QByteArray(100000, ' ') + "x" << QByteArrayList{"x"};
    QTest::newRow("doubled quote inside quotes is one quote")
        << QByteArray("\"a\"\"b\",c") << QByteArrayList{"a\"b", "c"};
    QTest::newRow("quoted quote alone") << QByteArray("\"\"\"\"\r\n") << QByteArrayList{"\""};
}

void TestSettingsFile::readItems() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, items);
    SettingsText text{bytes};
    QByteArrayList read;
    while (read.size() <= items.size()) {
        const std::optional<QByteArray> item = ReadSettingsItem(text);
        if (!item)
            break;
        read.append(*item);
    }
    QCOMPARE(read, items);
}

// Where the read stopped at its bound, an item that runs to the end of what
// was read is not whole and fails; the same bytes as a whole file give it.
void TestSettingsFile::itemCutByTheBoundFails() {
    SettingsText whole{"a\r\nbcd"};
    SettingsText cut{"a\r\nbcd", 0, true};
    QCOMPARE(ReadSettingsItem(whole), std::optional<QByteArray>("a"));
    QCOMPARE(ReadSettingsItem(whole), std::optional<QByteArray>("bcd"));
    QCOMPARE(ReadSettingsItem(cut), std::optional<QByteArray>("a"));
    QCOMPARE(ReadSettingsItem(cut), std::nullopt);
}

void TestSettingsFile::readSettings_data() {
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
    const QByteArray tokyoCairoFile = FileWith("Zone=-9", "Tokyo", "Cairo", "24h");

    QTest::newRow("no file") << false << QByteArray() << Defaults << DefaultFile;
    keep("default file", DefaultFile, Defaults);
    keep("own zone and cities", tokyoCairoFile, tokyoCairo);
    repair("empty file", "");
    repair("six lines",
           Lines({"[General Settings]", "Zone=1", "12h", "", "[Default Cities]", "Rome"}));
    repair("zone line in lower case", FileWith("zone=1", "Tokyo", "Cairo"));
    repair("zone line with a colon", FileWith("Zone:1", "Tokyo", "Cairo"));
    repair("zone line shorter than its prefix", FileWith("Zone", "Tokyo", "Cairo"));
    keep("blanks before the zone line skipped", FileWith("  Zone=1", "Tokyo", "Cairo"),
         {1, "Zone=1", "12h", "Tokyo", "Cairo"});
    keep("zone outside the table", FileWith("Zone=3", "Tokyo", "Cairo"),
         {0, "Zone=3", "12h", "Tokyo", "Cairo"});
    keep("clock format 24", FileWith("Zone=2", "Tokyo", "Cairo", "24"),
         {2, "Zone=2", "24h", "Tokyo", "Cairo"});
    keep("clock format other text carried", FileWith("Zone=2", "Tokyo", "Cairo", "24 "),
         {2, "Zone=2", "24 ", "Tokyo", "Cairo"});
    keep("ten lines", tokyoCairoFile + Lines({"Oslo", "Zone=1", "x"}), tokyoCairo);
    keep("comma splits the sixth line",
         Lines({"[General Settings]", "Zone=0", "12h", "", "[Default Cities]", "Washington, DC",
                "Tokyo"}),
         {0, "Zone=0", "12h", "Washington", "DC"});
    keep("any heading text",
         Lines({"[Allgemein]", "Zone=1", "12h", "anything", "", "Rome", "Oslo"}),
         {1, "Zone=1", "12h", "Rome", "Oslo"});
    keep("file as the settings dialog writes it",
         Lines({"[General Settings]", "Zone=-5", "12h", " ", "[Default Cities]", "Tokyo", "Cairo"}),
         {-5, "Zone=-5", "12h", "Tokyo", "Cairo"});
    keep("LF line ends", FileWith("Zone=-9", "Tokyo", "Cairo", "24h").replace("\r\n", "\n"),
         tokyoCairo);
    keep("CR line ends", FileWith("Zone=-9", "Tokyo", "Cairo", "24h").replace("\r\n", "\r"),
         tokyoCairo);
    keep("no final line end", FileWith("Zone=-9", "Tokyo", "Cairo", "24h").chopped(2), tokyoCairo);
    keep("mixed line ends", "[General Settings]\nZone=-9\r24h\r\n\n[Default Cities]\rTokyo\nCairo",
         tokyoCairo);
    keep("empty seventh line", FileWith("Zone=0", "Rome", ""), {0, "Zone=0", "12h", "Rome", ""});
    repair("seventh line of blanks without line end",
           Lines({"[General Settings]", "Zone=0", "12h", "", "[Default Cities]", "Rome"}) + "   ");
    keep("quoted city with a comma", FileWith("Zone=0", "\"Washington, DC\"", "Tokyo"),
         {0, "Zone=0", "12h", "Washington, DC", "Tokyo"});
    keep("quoted city with leading blanks", FileWith("Zone=0", "\"  Rome\"", "Tokyo"),
         {0, "Zone=0", "12h", "  Rome", "Tokyo"});
    keep("text after closing quote dropped", FileWith("Zone=0", "\"Rome\" (Italy)", "Tokyo"),
         {0, "Zone=0", "12h", "Rome", "Tokyo"});
    keep("unclosed quote runs to line end", FileWith("Zone=0", "\"Rome, Italy", "Tokyo"),
         {0, "Zone=0", "12h", "Rome, Italy", "Tokyo"});
    keep("tabs and trailing blanks kept", FileWith("Zone=0", "\tOslo  ", "Tokyo"),
         {0, "Zone=0", "12h", "\tOslo  ", "Tokyo"});
    keep("byte-order mark", "\xEF\xBB\xBF" + tokyoCairoFile, tokyoCairo);
    keep("UTF-8 accents", FileWith("Zone=1", "Z\xC3\xBCrich", "S\xC3\xA3o Paulo"),
         {1, "Zone=1", "12h", u"Z\u00FCrich"_s, u"S\u00E3o Paulo"_s});
    keep("Windows-1252 accents", FileWith("Zone=1", "Z\xFCrich", "S\xE3o Paulo"),
         {1, "Zone=1", "12h", u"Z\u00FCrich"_s, u"S\u00E3o Paulo"_s});
    keep("Windows-1252 0x80 to 0x9F", FileWith("Zone=1", "\x80 \x8A\x9F", "\x81\x9D"),
         {1, "Zone=1", "12h", u"\u20AC \u0160\u0178"_s, u"\u0081\u009D"_s});
    keep("each line decoded on its own", FileWith("Zone=1", "Z\xC3\xBCrich", "Malm\xF6"),
         {1, "Zone=1", "12h", u"Z\u00FCrich"_s, u"Malm\u00F6"_s});
    keep("invalid UTF-8 in a discarded item leaves the others",
         "\xFF" + FileWith("Zone=1", "Z\xC3\xBCrich", "Oslo"),
         {1, "Zone=1", "12h", u"Z\u00FCrich"_s, "Oslo"});
    keep("UTF-16 little-endian", Utf16(tokyoCairoFile, false), tokyoCairo);
    keep("UTF-16 big-endian", Utf16(tokyoCairoFile, true), tokyoCairo);
    keep("UTF-16 accents", Utf16(FileWith("Zone=1", "Z\xC3\xBCrich", "S\xC3\xA3o Paulo"), false),
         {1, "Zone=1", "12h", u"Z\u00FCrich"_s, u"S\u00E3o Paulo"_s});
    keep("Windows-1252 text that begins like a UTF-16 mark", "\xFF\xFE" + tokyoCairoFile,
         tokyoCairo);
    keep("heading of 5,000 characters",
         Lines({"[" + QByteArray(5000, 'x') + "]", "Zone=-9", "24h", "", "[Default Cities]",
                "Tokyo", "Cairo"}),
         tokyoCairo);
    keep("separator of 20,000 blanks",
         Lines({"[General Settings]", "Zone=-9", "24h", QByteArray(20000, ' '), "[Default Cities]",
                "Tokyo", "Cairo"}),
         tokyoCairo);
    keep("second heading of 100,000 characters",
         Lines({"[General Settings]", "Zone=-9", "24h", "", QByteArray(100000, 'x'), "Tokyo",
                "Cairo"}),
         tokyoCairo);
    // A file longer than the read may hold good cities beyond it: never replaced.
    const auto untouched = [](const char* name, const QByteArray& bytes) {
        QTest::newRow(name) << true << bytes << Defaults << bytes;
    };
    untouched("heading beyond the whole read",
              Lines({QByteArray(MaxSettingsFileBytes, 'x'), "Zone=-9", "24h", "",
                     "[Default Cities]", "Tokyo", "Cairo"}));
    untouched("separator beyond the whole read",
              Lines({"[General Settings]", "Zone=-9", "24h", QByteArray(5 << 20, ' '),
                     "[Default Cities]", "Tokyo", "Cairo"}));
    untouched("last city cut off by the whole read",
              Lines({QByteArray(MaxSettingsFileBytes - 100, 'x'), "Zone=-9", "24h", "",
                     "[Default Cities]", "Tokyo", QByteArray(200, 'y')}));
    repair("bad zone line before the end of the whole read",
           Lines({"[General Settings]", "zone=-9", "24h", QByteArray(5 << 20, ' '),
                  "[Default Cities]", "Tokyo", "Cairo"}));
    repair("city longer than an item cut off by the whole read",
           Lines({"[General Settings]", "Zone=-9", "24h", "", "[Default Cities]",
                  QByteArray(MaxSettingsFileBytes, 'x'), "Cairo"}));
    keep("truncated UTF-8 sequence", FileWith("Zone=1", "Oslo\xC3", "Rome"),
         {1, "Zone=1", "12h", u"Oslo\u00C3"_s, "Rome"});
    keep("overlong UTF-8 form", FileWith("Zone=1", "a\xC0\xAF", "Rome"),
         {1, "Zone=1", "12h", u"a\u00C0\u00AF"_s, "Rome"});
    keep("UTF-8 encoded surrogate", FileWith("Zone=1", "a\xED\xA0\x80", "Rome"),
         {1, "Zone=1", "12h", u"a\u00ED\u00A0\u20AC"_s, "Rome"});
    keep("4096-character city", FileWith("Zone=0", QByteArray(4096, 'x'), "Rome"),
         {0, "Zone=0", "12h", QString(4096, u'x'), "Rome"});
    keep("4096 two-byte characters",
         FileWith("Zone=0", QByteArray("\xC3\xA9").repeated(4096), "Rome"),
         {0, "Zone=0", "12h", QString(4096, QChar(0xE9)), "Rome"});
    repair("4097-character city", FileWith("Zone=0", QByteArray(4097, 'x'), "Rome"));
    repair("4097 Windows-1252 characters", FileWith("Zone=0", QByteArray(4097, '\xE9'), "Rome"));
    repair("one line of a megabyte", QByteArray(1 << 20, 'x'));
    repair("NUL bytes only", QByteArray(64, '\0'));
    QByteArray everyByte;
    for (int code = 0; code < 256; ++code)
        everyByte.append(char(code));
    repair("every byte value", everyByte.repeated(4));
}

void TestSettingsFile::readSettings() {
    QFETCH(bool, present);
    QFETCH(QByteArray, before);
    QFETCH(Fields, fields);
    QFETCH(QByteArray, after);
    if (present)
        QVERIFY(Put(before));
    QCOMPARE(ReadFields(), fields);
    QCOMPARE(Contents(), after);
}

void TestSettingsFile::defaultFileIsExact() {
    QVERIFY(Put(QByteArray(500, 'x')));
    QVERIFY(WriteDefaultSettings());
    QCOMPARE(Contents().size(), 76);
    QCOMPARE(Contents(), DefaultFile);
}

void TestSettingsFile::writeSettingsLayout() {
    QVERIFY(Put(DefaultFile + QByteArray(500, 'x')));
    AppState state;
    state.zoneLine = "Zone=-5";
    state.clockFormatLine = "24h";
    state.defaultCity1 = u"Z\u00FCrich"_s;
    state.defaultCity2 = "New York City";
    state.currentCity = "Tokyo"; // the cities shown never reach the file
    const SaveResult saved = WriteSettings(state);
    QVERIFY(saved.ok);
    QVERIFY(saved.error.isEmpty());
    QCOMPARE(Contents(), QByteArray("[General Settings]\r\nZone=-5\r\n24h\r\n \r\n"
                                    "[Default Cities]\r\nZ\xC3\xBCrich\r\nNew York City\r\n"));
}

void TestSettingsFile::writeSettingsQuotesOnlyWhenNeeded_data() {
    QTest::addColumn<QString>("city");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain") << "London" << QByteArray("London");
    QTest::newRow("empty") << "" << QByteArray("");
    QTest::newRow("comma") << "Washington, DC" << QByteArray("\"Washington, DC\"");
    QTest::newRow("leading blank") << "  Rome" << QByteArray("\"  Rome\"");
    QTest::newRow("trailing blank") << "Rome  " << QByteArray("Rome  ");
    QTest::newRow("tab") << "\tRome" << QByteArray("\tRome");
    QTest::newRow("quote inside") << "a\"b" << QByteArray("a\"b");
    QTest::newRow("leading quote") << "\"Rome" << QByteArray("\"\"\"Rome\"");
    QTest::newRow("quotes only") << "\"\"" << QByteArray("\"\"\"\"\"\"");
    QTest::newRow("comma and a quote inside")
        << "Rome \"Eternal\", Italy" << QByteArray("\"Rome \"\"Eternal\"\", Italy\"");
}

void TestSettingsFile::writeSettingsQuotesOnlyWhenNeeded() {
    QFETCH(QString, city);
    QFETCH(QByteArray, line);
    AppState state;
    state.zoneLine = "Zone=0";
    state.clockFormatLine = "12h";
    state.defaultCity1 = city;
    state.defaultCity2 = "Oslo";
    QVERIFY(WriteSettings(state).ok);
    QCOMPARE(Contents().split('\n').value(5), line + "\r");
    QCOMPARE(ReadFields().defaultCity1, city);
}

void TestSettingsFile::writtenFileReadsBack() {
    AppState state;
    state.zoneCode = -9;
    state.zoneLine = "Zone=-9";
    state.clockFormatLine = "24";
    state.defaultCity1 = u"S\u00E3o Paulo"_s;
    state.defaultCity2 = "Washington, DC";
    QVERIFY(WriteSettings(state).ok);
    QCOMPARE(ReadFields(), (Fields{-9, "Zone=-9", "24h", u"S\u00E3o Paulo"_s, "Washington, DC"}));
}

void TestSettingsFile::specialFileIsNeverTouched_data() {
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

void TestSettingsFile::specialFileIsNeverTouched() {
    QFETCH(Special, special);
    switch (special) {
    case Special::Folder:
        QVERIFY(QDir().mkdir(SettingsFileName));
        break;
    case Special::Fifo:
        QCOMPARE(::mkfifo(SettingsFileName, 0644), 0);
        break;
    case Special::Socket: {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socket_ >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, SettingsFileName);
        QCOMPARE(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        break;
    }
    case Special::LinkToFifo:
        QCOMPARE(::mkfifo("pipe", 0644), 0);
        QCOMPARE(::symlink("pipe", SettingsFileName), 0);
        allowed_ << "pipe";
        break;
    case Special::LinkToFolder:
        QVERIFY(QDir().mkdir("folder"));
        QCOMPARE(::symlink("folder", SettingsFileName), 0);
        allowed_ << "folder";
        break;
    case Special::Device:
        if (!MakeNullDevice(SettingsFileName))
            QSKIP("creating a device node needs root");
        break;
    case Special::LinkToDevice:
        // Never a link to a system device as root: a fault here would replace it.
        if (::geteuid() == 0) {
            QVERIFY(MakeNullDevice("device"));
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
        QCOMPARE(::symlink(SettingsFileName, SettingsFileName), 0);
        break;
    }
    const EntryId before = IdOf(SettingsFileName);
    const EntryId pipeBefore = IdOf("pipe");
    const EntryId deviceBefore = IdOf("device");

    QCOMPARE(ReadFields(), Defaults);
    QVERIFY(!WriteDefaultSettings());
    AppState state;
    state.zoneLine = "Zone=1";
    const SaveResult saved = WriteSettings(state);
    QVERIFY(!saved.ok);
    QVERIFY(!saved.error.isEmpty());

    QCOMPARE(IdOf(SettingsFileName), before);
    QCOMPARE(IdOf("pipe"), pipeBefore);
    QCOMPARE(IdOf("device"), deviceBefore);
    QVERIFY(!QFileInfo::exists("missing.ini"));
    if (special == Special::Folder || special == Special::LinkToFolder)
        QVERIFY(QDir(SettingsFileName).isEmpty());
}

// A user who keeps the file elsewhere and links to it keeps the link; the
// content, and the writer's temporary file, go to the real file's folder.
void TestSettingsFile::linkToSettingsFileStaysLink() {
    allowed_ << "store";
    QVERIFY(QDir().mkdir("store"));
    const QByteArray own = FileWith("Zone=-9", "Tokyo", "Cairo", "24h");
    QVERIFY(Put(own, "store/real.ini"));
    QCOMPARE(::symlink("store/real.ini", SettingsFileName), 0);
    const EntryId link = IdOf(SettingsFileName);

    AppState state;
    ReadSettings(state);
    QCOMPARE(FieldsOf(state), (Fields{-9, "Zone=-9", "24h", "Tokyo", "Cairo"}));
    QCOMPARE(Contents("store/real.ini"), own);

    for (const char* zoneLine : {"Zone=1", "Zone=2"}) {
        state.zoneLine = QLatin1String(zoneLine);
        QVERIFY(WriteSettings(state).ok);
        QCOMPARE(Contents("store/real.ini"),
                 FileWith(zoneLine, "Tokyo", "Cairo", "24h").replace("\r\n\r\n", "\r\n \r\n"));
        QCOMPARE(IdOf(SettingsFileName), link);
    }
    QCOMPARE(QDir("store").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"real.ini"});
}

// What a link leads to is written only when start-up read it as the
// settings: never a file of some other kind, nor one the link was turned to
// while Zonari ran.
void TestSettingsFile::linkToOtherFileIsNeverWritten_data() {
    QTest::addColumn<QByteArray>("target");   // what the link leads to at start-up
    QTest::addColumn<QByteArray>("turnedTo"); // empty: the link stays as it was
    QTest::newRow("notes") << QByteArray("notes\r\n") << QByteArray();
    QTest::newRow("damaged settings") << FileWith("zone=1", "Tokyo", "Cairo") << QByteArray();
    QTest::newRow("empty file") << QByteArray("") << QByteArray();
    QTest::newRow("good settings, then turned to notes")
        << FileWith("Zone=1", "Tokyo", "Cairo") << QByteArray("notes\r\n");
    // The same path text, another file behind it: what a link turned while
    // start-up was reading leaves too.
    QTest::newRow("good settings, then notes put in their place")
        << FileWith("Zone=1", "Tokyo", "Cairo") << QByteArray("notes\r\n");
}

void TestSettingsFile::linkToOtherFileIsNeverWritten() {
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, turnedTo);
    allowed_ << "home";
    QVERIFY(QDir().mkdir("home"));
    QVERIFY(Put(target, "home/notes.txt"));
    QCOMPARE(::symlink("home/notes.txt", SettingsFileName), 0);

    AppState state;
    ReadSettings(state);
    if (turnedTo.isEmpty()) {
        QCOMPARE(FieldsOf(state), Defaults);
    } else {
        QVERIFY(Put(turnedTo, "home/other.txt"));
        if (QByteArray(QTest::currentDataTag()).contains("in their place")) {
            QCOMPARE(::rename("home/other.txt", "home/notes.txt"), 0);
        } else {
            QCOMPARE(::unlink(SettingsFileName), 0);
            QCOMPARE(::symlink("home/other.txt", SettingsFileName), 0);
        }
        target = turnedTo;
    }
    const EntryId link = IdOf(SettingsFileName);
    const QString linked = QFileInfo(SettingsFileName).symLinkTarget();
    QCOMPARE(Contents(linked), target);

    const SaveResult saved = WriteSettings(state);
    QVERIFY(!saved.ok);
    QVERIFY2(saved.error.contains("symbolic link"), qPrintable(saved.error));
    QCOMPARE(Contents(linked), target);
    QCOMPARE(IdOf(SettingsFileName), link);
}

// A start-up that found the file but could not open it (here: no descriptor
// left) never saves the default cities over the user's own.
void TestSettingsFile::unreadFileIsNeverWrittenOver() {
    const QByteArray own = FileWith("Zone=-9", "Tokyo", "Cairo", "24h");
    QVERIFY(Put(own));
    AppState state;
    {
        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        const rlimit saved = limit;
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        std::vector<int> held;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held.push_back(fd);
        const int error = errno;
        ReadSettings(state);
        for (const int fd : held)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved);
        QCOMPARE(error, EMFILE);
    }
    QCOMPARE(FieldsOf(state), Defaults);
    QCOMPARE(Contents(), own);

    const SaveResult saved = WriteSettings(state);
    QVERIFY(!saved.ok);
    QVERIFY2(saved.error.contains("could not be read"), qPrintable(saved.error));
    QVERIFY2(saved.error.contains(qt_error_string(EMFILE)), qPrintable(saved.error));
    QCOMPARE(Contents(), own);

    // Once the file is gone there is nothing left to lose.
    QVERIFY(QFile::remove(SettingsFileName));
    QVERIFY(WriteSettings(state).ok);
    QCOMPARE(Contents().left(28), QByteArray("[General Settings]\r\nZone=0\r\n"));
}

// The user's cities may lie past what start-up reads: OK says why it keeps the file.
void TestSettingsFile::tooLongFileIsNeverWrittenOver() {
    const QByteArray own = Lines({"[General Settings]", "Zone=-9", "24h", QByteArray(5 << 20, ' '),
                                  "[Default Cities]", "Tokyo", "Cairo"});
    QVERIFY(Put(own));
    AppState state;
    ReadSettings(state);
    QCOMPARE(FieldsOf(state), Defaults);
    const SaveResult saved = WriteSettings(state);
    QVERIFY(!saved.ok);
    QVERIFY2(saved.error.contains("too long to read"), qPrintable(saved.error));
    QVERIFY(Contents() == own);
}

void TestSettingsFile::permissions_data() {
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QByteArray>("after"); // what the file holds after the read
    QTest::addColumn<bool>("writeOk");

    const QByteArray damaged = FileWith("zone=1", "Tokyo", "Cairo");
    const QByteArray good = FileWith("Zone=1", "Tokyo", "Cairo");
    const Fields goodFields{1, "Zone=1", "12h", "Tokyo", "Cairo"};
    QTest::newRow("read-only folder without a file")
        << QByteArray() << 0 << 0555 << Defaults << QByteArray() << false;
    QTest::newRow("read-only folder with a damaged file")
        << damaged << 0644 << 0555 << Defaults << damaged << false;
    QTest::newRow("read-only folder with a good file")
        << good << 0644 << 0555 << goodFields << good << false;
    QTest::newRow("read-only file with a bad zone line")
        << damaged << 0444 << 0755 << Defaults << damaged << false;
    QTest::newRow("write-only file") << good << 0200 << 0755 << Defaults << good << false;
    QTest::newRow("folder without any permission")
        << good << 0644 << 0 << Defaults << good << false;
}

void TestSettingsFile::permissions() {
    QFETCH(QByteArray, before);
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(Fields, fields);
    QFETCH(QByteArray, after);
    QFETCH(bool, writeOk);
    if (!before.isNull()) {
        QVERIFY(Put(before));
        QVERIFY(HandOver(SettingsFileName));
        QCOMPARE(::chmod(SettingsFileName, mode_t(fileMode)), 0);
    }
    QVERIFY(HandOver("."));
    QCOMPARE(::chmod(".", mode_t(folderMode)), 0);

    // As the program does: the start-up read, then a save from the same state.
    AppState state;
    {
        const AsOrdinaryUser user;
        if (!user.ok())
            QSKIP("running as root and could not become an ordinary user: root ignores file "
                  "permissions, so these cases cannot be checked");
        ReadSettings(state);
    }
    QCOMPARE(FieldsOf(state), fields);
    QCOMPARE(Contents(), after);

    state.zoneLine = "Zone=1";
    state.defaultCity1 = "Rome";
    SaveResult saved;
    {
        const AsOrdinaryUser user;
        saved = WriteSettings(state);
    }
    QCOMPARE(saved.ok, writeOk);
    QCOMPARE(saved.error.isEmpty(), writeOk);
    if (!writeOk) {
        QVERIFY2(saved.error.contains(qt_error_string(EACCES)), qPrintable(saved.error));
        QCOMPARE(Contents(), after);
    }
}

void TestSettingsFile::injectedWriteFailureKeepsOldFile() {
    const QByteArray old = FileWith("Zone=2", "Tokyo", "Cairo");
    QVERIFY(Put(old));
    SetSettingsWriter([](int fd, const QByteArray& bytes) {
        [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), bytes.size() / 2);
        return QStringLiteral("No space left on device");
    });
    AppState state;
    state.zoneLine = "Zone=1";
    const SaveResult saved = WriteSettings(state);
    QVERIFY(!saved.ok);
    QCOMPARE(saved.error, QStringLiteral("No space left on device"));
    QCOMPARE(Contents(), old);

    // The repair fails the same way: start with the defaults, file untouched.
    const QByteArray damaged = FileWith("zone=2", "Tokyo", "Cairo");
    QVERIFY(Put(damaged));
    QCOMPARE(ReadFields(), Defaults);
    QCOMPARE(Contents(), damaged);
}

// A real failing write, which also works as root: a file-size limit makes the
// system refuse the bytes as a full disk would.
void TestSettingsFile::fileSizeLimitKeepsOldFile() {
    const QByteArray old = FileWith("Zone=2", "Tokyo", "Cairo");
    QVERIFY(Put(old));
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    limit.rlim_cur = 16;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    AppState state;
    state.zoneLine = "Zone=1";
    state.defaultCity1 = "Rome";
    const SaveResult result = WriteSettings(state);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(Contents(), old);
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
