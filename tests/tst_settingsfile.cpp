#include "settings/settingsfile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray DefaultFile = "[General Settings]\r\nZone=0\r\n12h\r\n\r\n"
                               "[Default Cities]\r\nLondon\r\nNew York City\r\n";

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

QByteArray Lines(const QByteArrayList& lines, const QByteArray& end = "\r\n") {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + end;
    return bytes;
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

// Root ignores file permissions, so a permission case run as root proves
// nothing. There the body runs in a child process that has become an ordinary
// user; its result comes back through a pipe.
struct Unprivileged {
    bool dropped = true; // false: running as root and the child could not drop root
    QByteArray result;
};

uid_t OrdinaryUid() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

gid_t OrdinaryGid() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_gid : 65534;
}

// Gives a file or folder to the user the unprivileged body runs as.
void HandOver(const QString& path) {
    if (::geteuid() == 0)
        QVERIFY(::lchown(QFile::encodeName(path).constData(), OrdinaryUid(), OrdinaryGid()) == 0);
}

Unprivileged RunUnprivileged(QByteArray (*body)()) {
    if (::geteuid() != 0)
        return {true, body()};
    int channel[2];
    if (::pipe(channel) != 0)
        return {false, {}};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(WatchdogSeconds);
        if (::setgroups(0, nullptr) != 0 || ::setgid(OrdinaryGid()) != 0 ||
            ::setuid(OrdinaryUid()) != 0 || ::geteuid() == 0)
            ::_exit(2);
        const QByteArray result = body();
        qsizetype sent = 0;
        while (sent < result.size()) {
            const ssize_t n = ::write(channel[1], result.constData() + sent, result.size() - sent);
            if (n <= 0)
                ::_exit(3);
            sent += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray result;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {false, {}};
    return {true, result};
}

QByteArray ReadAndReport() {
    const Fields fields = ReadFields();
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream << fields.zoneCode << fields.zoneLine << fields.clockFormatLine << fields.defaultCity1
           << fields.defaultCity2;
    return out;
}

Fields FieldsFromReport(const QByteArray& report) {
    Fields fields;
    QDataStream stream(report);
    stream >> fields.zoneCode >> fields.zoneLine >> fields.clockFormatLine >> fields.defaultCity1 >>
        fields.defaultCity2;
    return fields;
}

QByteArray WriteAndReport() {
    AppState state;
    state.zoneLine = "Zone=1";
    state.clockFormatLine = "24h";
    state.defaultCity1 = "Tokyo";
    state.defaultCity2 = "Cairo";
    const SaveResult saved = WriteSettings(state);
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream << saved.ok << saved.error;
    return out;
}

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
    void readerTakesNothingBeyondTheItems();
    void readSettings_data();
    void readSettings();
    void defaultFileIsExact();
    void writeSettingsLayout();
    void writeSettingsQuotesOnlyWhenNeeded_data();
    void writeSettingsQuotesOnlyWhenNeeded();
    void writtenFileReadsBack();
    void specialFileIsNeverTouched_data();
    void specialFileIsNeverTouched();
    void linkToRegularFileStaysLink();
    void permissions_data();
    void permissions();
    void injectedWriteFailureKeepsOldFile();
    void fileSizeLimitKeepsOldFile();

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QString startDir_;
    QStringList allowed_; // what the folder may hold when the case ends
    int socket_ = -1;
};

void TestSettingsFile::initTestCase() {
    struct sigaction action {};
    action.sa_handler = &WatchdogFired;
    QCOMPARE(::sigaction(SIGALRM, &action, nullptr), 0);
    startDir_ = QDir::currentPath();
}

void TestSettingsFile::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY(QDir::setCurrent(folder_->path()));
    allowed_ = {SettingsFileName};
    ::alarm(WatchdogSeconds);
}

void TestSettingsFile::cleanup() {
    ::alarm(0);
    SetSettingsWriter(nullptr);
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
    QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList left =
        QDir(folder_->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QDir::setCurrent(startDir_);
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
    QTest::newRow("byte-order mark at the start skipped")
        << QByteArray("\xEF\xBB\xBFZone=1\r\n") << QByteArrayList{"Zone=1"};
    QTest::newRow("byte-order mark later is content") << QByteArray("a\r\n\xEF\xBB\xBF"
                                                                    "b")
                                                      << QByteArrayList{"a", "\xEF\xBB\xBF"
                                                                             "b"};
    QTest::newRow("part of a byte-order mark is content") << QByteArray("\xEF\xBB"
                                                                        "a")
                                                          << QByteArrayList{"\xEF\xBB"
                                                                            "a"};
    QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << QByteArrayList{};
    QTest::newRow("NUL bytes are content")
        << QByteArray("a\0b\r\n", 5) << QByteArrayList{QByteArray("a\0b", 3)};
    QTest::newRow("empty file") << QByteArray() << QByteArrayList{};
    QTest::newRow("blanks then end of file is no item")
        << QByteArray("a\r\n   ") << QByteArrayList{"a"};
    QTest::newRow("line far beyond the item bound") << QByteArray(100000, 'x') << QByteArrayList{};
    QTest::newRow("blanks far beyond the item bound")
        << QByteArray(100000, ' ') + "x" << QByteArrayList{};
}

void TestSettingsFile::readItems() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, items);
    QVERIFY(Put(bytes));
    const int fd = ::open(SettingsFileName, O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    SettingsReader reader(fd);
    QByteArrayList read;
    while (read.size() <= items.size()) {
        const std::optional<QByteArray> item = ReadSettingsItem(reader);
        if (!item)
            break;
        read.append(*item);
    }
    ::close(fd);
    QCOMPARE(read, items);
}

// Reading from a pipe shows exactly what was taken: whatever follows the
// items asked for is still there.
void TestSettingsFile::readerTakesNothingBeyondTheItems() {
    int pipeEnds[2];
    QCOMPARE(::pipe(pipeEnds), 0);
    const QByteArray bytes = "a\r\nb\r\nrest";
    QCOMPARE(::write(pipeEnds[1], bytes.constData(), bytes.size()), ssize_t(bytes.size()));
    ::close(pipeEnds[1]);
    SettingsReader reader(pipeEnds[0]);
    QCOMPARE(ReadSettingsItem(reader), std::optional<QByteArray>("a"));
    QCOMPARE(ReadSettingsItem(reader), std::optional<QByteArray>("b"));
    char rest[16] = {};
    const ssize_t got = ::read(pipeEnds[0], rest, sizeof rest);
    ::close(pipeEnds[0]);
    QCOMPARE(QByteArray(rest, int(got)), QByteArray("rest"));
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
    keep("one invalid item decodes all as Windows-1252",
         FileWith("Zone=1", "Z\xC3\xBCrich", "Malm\xF6"),
         {1, "Zone=1", "12h", u"Z\u00C3\u00BCrich"_s, u"Malm\u00F6"_s});
    keep("invalid UTF-8 in a discarded item counts",
         "\xFF" + FileWith("Zone=1", "Z\xC3\xBCrich", "Oslo"),
         {1, "Zone=1", "12h", u"Z\u00C3\u00BCrich"_s, "Oslo"});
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
    QTest::addColumn<bool>("comesBack"); // a value the reader could have produced
    QTest::newRow("plain") << "London" << QByteArray("London") << true;
    QTest::newRow("empty") << "" << QByteArray("") << true;
    QTest::newRow("comma") << "Washington, DC" << QByteArray("\"Washington, DC\"") << true;
    QTest::newRow("leading blank") << "  Rome" << QByteArray("\"  Rome\"") << true;
    QTest::newRow("trailing blank") << "Rome  " << QByteArray("Rome  ") << true;
    QTest::newRow("tab") << "\tRome" << QByteArray("\tRome") << true;
    QTest::newRow("quote inside") << "a\"b" << QByteArray("a\"b") << true;
    QTest::newRow("leading quote") << "\"Rome" << QByteArray("\"\"Rome\"") << false;
}

void TestSettingsFile::writeSettingsQuotesOnlyWhenNeeded() {
    QFETCH(QString, city);
    QFETCH(QByteArray, line);
    QFETCH(bool, comesBack);
    AppState state;
    state.zoneLine = "Zone=0";
    state.clockFormatLine = "12h";
    state.defaultCity1 = city;
    state.defaultCity2 = "Oslo";
    QVERIFY(WriteSettings(state).ok);
    QCOMPARE(Contents().split('\n').value(5), line + "\r");
    if (comesBack)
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
void TestSettingsFile::linkToRegularFileStaysLink() {
    allowed_ << "store";
    QVERIFY(QDir().mkdir("store"));
    QVERIFY(Put(FileWith("zone=1", "Tokyo", "Cairo"), "store/real.ini"));
    QCOMPARE(::symlink("store/real.ini", SettingsFileName), 0);
    const EntryId link = IdOf(SettingsFileName);

    QCOMPARE(ReadFields(), Defaults);
    QCOMPARE(Contents("store/real.ini"), DefaultFile);
    QCOMPARE(IdOf(SettingsFileName), link);

    AppState state;
    state.zoneLine = "Zone=1";
    state.clockFormatLine = "12h";
    state.defaultCity1 = "Rome";
    state.defaultCity2 = "Oslo";
    QVERIFY(WriteSettings(state).ok);
    QCOMPARE(Contents("store/real.ini"),
             FileWith("Zone=1", "Rome", "Oslo").replace("\r\n\r\n", "\r\n \r\n"));
    QCOMPARE(IdOf(SettingsFileName), link);
    QCOMPARE(QDir("store").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"real.ini"});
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
    QTest::newRow("file that cannot be read back")
        << good << 0200 << 0755 << Defaults << DefaultFile << true;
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
        HandOver(SettingsFileName);
        QCOMPARE(::chmod(SettingsFileName, mode_t(fileMode)), 0);
    }
    HandOver(folder_->path());
    QCOMPARE(::chmod(".", mode_t(folderMode)), 0);

    const Unprivileged read = RunUnprivileged(&ReadAndReport);
    if (!read.dropped)
        QSKIP("running as root, and a child process could not become an ordinary user: "
              "root ignores file permissions, so these cases cannot be checked");
    QCOMPARE(FieldsFromReport(read.result), fields);
    // Let the test itself look at the file even when it is not root.
    if (QFileInfo::exists(SettingsFileName))
        QCOMPARE(::chmod(SettingsFileName, mode_t(fileMode | 0400)), 0);
    QCOMPARE(Contents(), after);

    const Unprivileged written = RunUnprivileged(&WriteAndReport);
    QVERIFY(written.dropped);
    bool ok = false;
    QString error;
    QDataStream(written.result) >> ok >> error;
    QCOMPARE(ok, writeOk);
    QCOMPARE(error.isEmpty(), writeOk);
    if (!writeOk)
        QCOMPARE(Contents(), after);
}

void TestSettingsFile::injectedWriteFailureKeepsOldFile() {
    const QByteArray old = FileWith("Zone=2", "Tokyo", "Cairo");
    QVERIFY(Put(old));
    SetSettingsWriter([](QFileDevice& file, const QByteArray& bytes) {
        file.write(bytes.left(bytes.size() / 2));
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
