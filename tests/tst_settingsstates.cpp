// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

// The whole program started on ZONARI.INI in every state that editors, sync
// tools and accidents leave it in: what the rows show, what the folder holds
// afterwards, and that nothing blocks, reads too much or touches other files.
#include "app/appstate.h"
#include "app/zonari.h"
#include "settings/settingsfile.h"
#include "settingsfixture.h"
#include "tests/modal.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Tokyo and Cairo on Greenwich time: the file most cases start from.
const QByteArray TokyoCairo = fileWith("Zone=0", "Tokyo", "Cairo");

// The file as the settings dialog's OK writes it for Tokyo and Cairo.
QByteArray savedTokyoCairo(const QByteArray& zoneLine) {
    return "[General Settings]\r\n" + zoneLine +
           "\r\n12h\r\n \r\n[Default Cities]\r\nTokyo\r\nCairo\r\n";
}

// The zone every OK in these cases chooses, and the rows it gives at 14:05.
const QString ChosenZone = u"Central European Time (GMT +1.00)"_s;

// Far less than any of the large files here: the settings read's own bound
// and what the window's start needs.
constexpr qint64 MaxStartUpRead = MaxSettingsFileBytes + (1 << 20);

// What the rows show: each city label and its hour; both minutes read ":05".
struct Rows {
    QString city1;
    QString hour1;
    QString city2;
    QString hour2;
};

const Rows Defaults{"London", "14", "New York City", "9"};
const Rows TokyoCairoRows{"Tokyo", "23", "Cairo", "16"};
const Rows TokyoCairoChosenRows{"Tokyo", "22", "Cairo", "15"};
const Rows DefaultsChosenRows{"London", "13", "New York City", "8"};

enum class Arrange {
    File,         // ZONARI.INI holds the bytes
    BigLine,      // one line of 200 MB
    MillionLines, // TokyoCairo, then a million more lines
    Fifo,         // a FIFO with bytes waiting in it
    LinkToFifo,
    LinkToFolder,
    LinkToFile, // a link to store/real.ini, which holds the bytes
    Dangling,
    Device, // a node for the null device, made here (root only)
    Folder,
    ReadOnlyFile,   // the bytes, mode 0444, for an ordinary user
    ReadOnlyFolder, // the bytes (none: no file) in a folder of mode 0555
    WriteOnlyFile,  // the bytes, mode 0200, for an ordinary user
};

// What happens while the program runs, before the settings dialog's OK.
enum class During {
    Nothing, // start-up only; OK is not pressed
    Ok,      // OK pressed with nothing changed in between
    Remove,
    Replace,
    ReplaceByFifo,
    FullDisk,
    RemoveFolder, // the working folder itself deleted
};

// What the settings file is afterwards.
enum class Outcome {
    Kept,     // not rewritten: the same entry, the same bytes
    Becomes,  // holds these bytes (through the link, for a link)
    NotThere, // no regular file: whatever stands under the name stays as it was
};

// One folder entry as seen without following links; regular files small
// enough are compared by content too.
struct Entry {
    mode_t mode = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 mtime = 0;
    dev_t rdev = 0;
    QByteArray linkTarget;
    QByteArray content;
    bool operator==(const Entry&) const = default;
};

using Listing = std::map<QString, Entry>;

Listing listFolder(const QString& root) {
    Listing listing;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray native = QFile::encodeName(path);
        struct stat info {};
        if (::lstat(native.constData(), &info) != 0)
            continue;
        Entry entry{info.st_mode, info.st_ino, info.st_size,
                    qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, info.st_rdev};
        // A folder's own times and size follow its entries, which are compared one by one.
        if (S_ISDIR(info.st_mode))
            entry.size = entry.mtime = 0;
        if (S_ISLNK(info.st_mode))
            entry.linkTarget = QFile::encodeName(QFile::symLinkTarget(path));
        if (S_ISREG(info.st_mode) && info.st_size <= (1 << 16)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                entry.content = file.readAll();
        }
        listing[QDir(root).relativeFilePath(path)] = entry;
    }
    return listing;
}

QString differences(const Listing& before, const Listing& after) {
    QStringList lines;
    for (const auto& [name, entry] : before) {
        const auto found = after.find(name);
        if (found == after.end())
            lines << "gone: " + name;
        else if (!(found->second == entry))
            lines << "changed: " + name;
    }
    for (const auto& [name, entry] : after) {
        if (!before.count(name))
            lines << "new: " + name;
    }
    return lines.join(u"; ");
}

// Every folder in the case's folder, watched from before start-up to the
// end, so that a file created and removed again in between shows too.
class FolderWatch {
public:
    struct Event {
        QString name;
        uint32_t mask;
    };

    explicit FolderWatch(const QString& root) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        constexpr uint32_t Mask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM |
                                  IN_MOVED_TO | IN_OPEN | IN_CLOSE_WRITE | IN_EXCL_UNLINK;
        QStringList folders{root};
        QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << it.next();
        for (const QString& folder : folders)
            ok_ = ok_ && ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), Mask) >= 0;
    }
    ~FolderWatch() { ::close(fd_); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool ok() const { return fd_ >= 0 && ok_; }

    // What happened since the last call.
    QList<Event> take() {
        QList<Event> events;
        alignas(inotify_event) char buffer[16384];
        ssize_t got = 0;
        while ((got = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                events.append({QFile::decodeName(event->len ? event->name : ""), event->mask});
                at += sizeof(inotify_event) + event->len;
            }
        }
        return events;
    }

private:
    int fd_;
    bool ok_ = true;
};

QString describe(const QList<FolderWatch::Event>& events) {
    QStringList texts;
    for (const FolderWatch::Event& event : events)
        texts << QStringLiteral("%1 (0x%2)").arg(event.name).arg(event.mask, 0, 16);
    return texts.join(u", ");
}

// The settings file under its own name or a link's target name, or the
// writer's temporary beside it: unnamed (which the system reports by inode
// number) until whole, then named for the moment before its rename.
bool isSettingsFileName(const QString& name, const QStringList& finalNames) {
    static const QRegularExpression temporary(u"^(#\\d+|\\.zonari-[A-Za-z0-9]{6})$"_s);
    return finalNames.contains(name) || temporary.match(name).hasMatch();
}

// Large files go straight out in chunks, never whole in memory.
bool putRepeated(const char* name, const QByteArray& head, const QByteArray& chunk, int count) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, head.constData(), head.size()) == head.size();
    for (int index = 0; ok && index < count; ++index)
        ok = ::write(fd, chunk.constData(), chunk.size()) == chunk.size();
    return ::close(fd) == 0 && ok;
}

qint64 bytesReadSoFar() {
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// A hang fails the run rather than the test's time limit: the handler says
// which case blocked and lets go of the small disk first. It must fire well
// inside the time limit CTest gives the whole run (60 s), or CTest kills the
// run first and the disk stays mounted.
char watchdogCase[256] = "";
char mountedDisk[4096] = "";
constexpr unsigned WatchdogSeconds = 20;

extern "C" void watchdogFired(int) {
    if (mountedDisk[0])
        ::umount2(mountedDisk, MNT_DETACH);
    const char head[] = "FAIL! settingsstates: the program blocked in case \"";
    const char tail[] = "\"; the watchdog ended the run\n";
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, head, sizeof head - 1);
    n = ::write(STDERR_FILENO, watchdogCase, std::strlen(watchdogCase));
    n = ::write(STDERR_FILENO, tail, sizeof tail - 1);
    ::_exit(1);
}

// Help never starts a real viewer here.
HelpLauncher inertHelp() {
    return {[](const QString&) { return QString(); },
            [](const QString&, const QStringList&) { return false; },
            [](const QString&, const PageOutcome&) {}};
}

} // namespace

Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(Arrange)
Q_DECLARE_METATYPE(During)
Q_DECLARE_METATYPE(Outcome)

class TstSettingsStates : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startAndSave_data();
    void startAndSave();
    void folderNameNotUtf8();

private:
    void arrange(Arrange arrange, const QByteArray& bytes);
    void mountSmallDisk();
    void fillDisk();
    void pressSettingsOk(QString* message);
    void checkRows(const Rows& rows);
    void checkFolder(const Listing& before, const QList<FolderWatch::Event>& events,
                     Outcome outcome, const QByteArray& after);
    void checkFifoUntouched();
    QLabel* label(const char* name);

    std::unique_ptr<CaseFolder> folder_;
    QString root_; // the case's working folder
    QString startDir_;
    QString disk_; // the mounted small disk, if any
    AppState state_;
    std::unique_ptr<Zonari> zonari_;
    QByteArray oddFolder_; // a folder whose name Qt cannot spell, removed by its bytes
    int fifoWriter_ = -1;
    QByteArray fifoBytes_;
    QString skipReason_;
};

void TstSettingsStates::initTestCase() {
    struct sigaction action {};
    action.sa_handler = &watchdogFired;
    QCOMPARE(::sigaction(SIGALRM, &action, nullptr), 0);
    startDir_ = QDir::currentPath();

    // The first window of a process loads fonts and styles; done here, it is
    // not counted against the first case's reading.
    QTemporaryDir warmUp;
    QVERIFY(QDir::setCurrent(warmUp.path()));
    AppState state;
    {
        Zonari zonari(state, fixedTime, inertHelp());
        zonari.Main(QString());
    }
    QVERIFY(QDir::setCurrent(startDir_));
}

void TstSettingsStates::init() {
    const char* tag = QTest::currentDataTag();
    std::strncpy(watchdogCase, tag ? tag : QTest::currentTestFunction(), sizeof watchdogCase - 1);
    ::alarm(WatchdogSeconds);
    folder_ = std::make_unique<CaseFolder>();
    QVERIFY(folder_->ok());
    root_ = folder_->path();
    state_ = AppState();
}

void TstSettingsStates::cleanup() {
    zonari_.reset();
    setSettingsIo(nullptr);
    if (fifoWriter_ >= 0)
        ::close(fifoWriter_);
    fifoWriter_ = -1;
    fifoBytes_.clear();
    skipReason_.clear();
    // Also makes a read-only case folder removable again.
    folder_->leave();
    if (!oddFolder_.isEmpty()) {
        ::unlink((oddFolder_ + "/" + SettingsFileName).constData());
        ::rmdir(oddFolder_.constData());
        oddFolder_.clear();
    }
    if (!disk_.isEmpty()) {
        const QByteArray path = QFile::encodeName(disk_);
        if (::umount(path.constData()) != 0)
            ::umount2(path.constData(), MNT_DETACH);
        mountedDisk[0] = '\0';
        disk_.clear();
    }
    folder_.reset(); // the large files go with it
    ::alarm(0);
}

void TstSettingsStates::startAndSave_data() {
    QTest::addColumn<Arrange>("arrange");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<During>("during");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QByteArray>("after"); // for Becomes
    QTest::addColumn<QString>("message");  // part of the not-saved message; empty: none

    const auto start = [](const char* name, Arrange arrange, const QByteArray& bytes,
                          const Rows& rows, Outcome outcome, const QByteArray& after = {}) {
        QTest::newRow(name) << arrange << bytes << During::Nothing << rows << outcome << after
                            << QString();
    };
    const auto repaired = [&](const char* name, const QByteArray& bytes) {
        start(name, Arrange::File, bytes, Defaults, Outcome::Becomes, DefaultFile);
    };
    const auto kept = [&](const char* name, const QByteArray& bytes, const Rows& rows) {
        start(name, Arrange::File, bytes, rows, Outcome::Kept);
    };
    const auto special = [&](const char* name, Arrange arrange) {
        start(name, arrange, {}, Defaults, Outcome::NotThere);
    };

    repaired("empty file", "");
    repaired("NUL bytes", QByteArray(1 << 16, '\0'));
    QByteArray noise(1 << 16, '\0');
    QRandomGenerator random(20240612);
    for (char& byte : noise)
        byte = char(random.bounded(256));
    repaired("random binary", noise);
    kept("NUL byte inside a city name", fileWith("Zone=0", QByteArray("Lon\0don", 7), "Cairo"),
         {QString::fromLatin1("Lon\0don", 7), "--", "Cairo", "16"});
    kept("UTF-8 byte-order mark", "\xEF\xBB\xBF" + TokyoCairo, TokyoCairoRows);
    kept("only CR line ends", QByteArray(TokyoCairo).replace("\r\n", "\r"), TokyoCairoRows);
    start("200 MB single line", Arrange::BigLine, {}, Defaults, Outcome::Kept);
    start("a million lines after the seven", Arrange::MillionLines, {}, TokyoCairoRows,
          Outcome::Kept);
    repaired("a million empty lines", QByteArray("\r\n").repeated(1000000));
    kept("invalid UTF-8: Windows-1252 accents", fileWith("Zone=0", "Z\xFCrich", "S\xE3o Paulo"),
         {u"Z\u00FCrich"_s, "--", u"S\u00E3o Paulo"_s, "--"});
    kept("city names with markup and an ampersand",
         fileWith("Zone=0", "<b>Tokyo</b>", "Cairo & Giza"),
         {"<b>Tokyo</b>", "--", "Cairo & Giza", "--"});
    kept("city name with a tab", fileWith("Zone=0", "Tokyo\tJapan", "Cairo"),
         {"Tokyo\tJapan", "--", "Cairo", "16"});
    const QByteArray longName = "Tokyo " + QByteArray(194, 'x');
    kept("city name of 200 characters", fileWith("Zone=0", "Cairo", longName),
         {"Cairo", "16", QString::fromLatin1(longName), "--"});
    // A name longer than a row can show is shown cut and kept whole in the file.
    const QByteArray overLong = "Tokyo " + QByteArray(4091, 'x');
    kept("city name of 4,097 characters", fileWith("Zone=0", "Cairo", overLong),
         {"Cairo", "16", QString::fromLatin1(overLong.chopped(1)), "--"});
    special("FIFO", Arrange::Fifo);
    special("link to a FIFO", Arrange::LinkToFifo);
    special("link to a folder", Arrange::LinkToFolder);
    start("link to a regular file", Arrange::LinkToFile, TokyoCairo, TokyoCairoRows, Outcome::Kept);
    start("link to a damaged regular file", Arrange::LinkToFile,
          fileWith("zone=0", "Tokyo", "Cairo"), Defaults, Outcome::Kept);
    start("link to a file of notes", Arrange::LinkToFile, "notes\r\n", Defaults, Outcome::Kept);
    special("dangling link", Arrange::Dangling);
    special("device node", Arrange::Device);
    special("folder named ZONARI.INI", Arrange::Folder);
    start("read-only file with a bad zone line", Arrange::ReadOnlyFile,
          fileWith("zone=1", "Tokyo", "Cairo"), Defaults, Outcome::Kept);
    start("read-only folder without a file", Arrange::ReadOnlyFolder, {}, Defaults,
          Outcome::NotThere);
    start("write-only file", Arrange::WriteOnlyFile, TokyoCairo, Defaults, Outcome::Kept);
    kept("heading of 5,000 characters",
         lines({"[" + QByteArray(5000, 'x') + "]", "Zone=0", "12h", "", "[Default Cities]", "Tokyo",
                "Cairo"}),
         TokyoCairoRows);
    kept("separator line of 20,000 blanks",
         lines({"[General Settings]", "Zone=0", "12h", QByteArray(20000, ' '), "[Default Cities]",
                "Tokyo", "Cairo"}),
         TokyoCairoRows);
    const QByteArray mixed = fileWith("Zone=0", "S\xC3\xA3o Paulo", "Z\xFCrich");
    const Rows mixedRows{u"S\u00E3o Paulo"_s, "--", u"Z\u00FCrich"_s, "--"};
    kept("a UTF-8 line beside a Windows-1252 line", mixed, mixedRows);
    kept("UTF-16 little-endian with a byte-order mark", utf16(TokyoCairo, false), TokyoCairoRows);
    kept("UTF-16 big-endian with a byte-order mark", utf16(TokyoCairo, true), TokyoCairoRows);
    start("read-only folder with a bad zone line", Arrange::ReadOnlyFolder,
          fileWith("zone=1", "Tokyo", "Cairo"), Defaults, Outcome::Becomes, DefaultFile);

    const auto running = [](const char* name, During during, Outcome outcome,
                            const QByteArray& after, const QString& message) {
        QTest::newRow(name) << Arrange::File << TokyoCairo << during << TokyoCairoChosenRows
                            << outcome << after << message;
    };
    const auto startThenOk = [](const char* name, Arrange arrange, const QByteArray& bytes,
                                const Rows& rows, Outcome outcome, const QByteArray& after,
                                const QString& message) {
        QTest::newRow(name) << arrange << bytes << During::Ok << rows << outcome << after
                            << message;
    };
    startThenOk("link to a file of notes, then OK", Arrange::LinkToFile, "notes\r\n",
                DefaultsChosenRows, Outcome::Kept, {}, u"symbolic link"_s);
    startThenOk("link to a good file, then OK", Arrange::LinkToFile, TokyoCairo,
                TokyoCairoChosenRows, Outcome::Becomes, savedTokyoCairo("Zone=1"), {});
    startThenOk("write-only file, then OK", Arrange::WriteOnlyFile, TokyoCairo, DefaultsChosenRows,
                Outcome::Kept, {}, u"could not be read"_s);
    startThenOk("separator longer than the whole read, then OK", Arrange::File,
                lines({"[General Settings]", "Zone=0", "12h", QByteArray(5 << 20, ' '),
                       "[Default Cities]", "Tokyo", "Cairo"}),
                DefaultsChosenRows, Outcome::Kept, {}, u"too long to read"_s);
    startThenOk("a UTF-8 line beside a Windows-1252 line, then OK", Arrange::File, mixed, mixedRows,
                Outcome::Becomes,
                "[General Settings]\r\nZone=1\r\n12h\r\n \r\n[Default Cities]\r\n"
                "S\xC3\xA3o Paulo\r\nZ\xC3\xBCrich\r\n",
                {});
    const QByteArray huge(3 << 20, 'x');
    startThenOk(
        "city name of three megabytes, then OK", Arrange::File, fileWith("Zone=0", huge, "Cairo"),
        {QString::fromLatin1(huge.left(4096)), "--", "Cairo", "15"}, Outcome::Becomes,
        "[General Settings]\r\nZone=1\r\n12h\r\n \r\n[Default Cities]\r\n" + huge + "\r\nCairo\r\n",
        {});
    running("working folder deleted while running, then OK", During::RemoveFolder,
            Outcome::NotThere, {}, u"no longer exists"_s);
    running("file removed while running, then OK", During::Remove, Outcome::Becomes,
            savedTokyoCairo("Zone=1"), {});
    running("file replaced while running, then OK", During::Replace, Outcome::Becomes,
            savedTokyoCairo("Zone=1"), {});
    running("file replaced by a FIFO while running, then OK", During::ReplaceByFifo,
            Outcome::NotThere, {}, u"not a regular file"_s);
    // One page of the small disk exactly, and one byte more once saved (the
    // fourth line gets its blank): a writer that truncated the file in place
    // would free that page, then run out of room half way.
    QByteArray onePage =
        lines({"[General Settings]", "Zone=0", "12h", "", "[Default Cities]", "Tokyo", "Cairo"});
    onePage.insert(onePage.indexOf("12h") + 3, QByteArray(4096 - onePage.size(), ' '));
    QTest::newRow("disk full while saving")
        << Arrange::File << onePage << During::FullDisk << TokyoCairoChosenRows << Outcome::Kept
        << QByteArray() << qt_error_string(ENOSPC);
}

void TstSettingsStates::startAndSave() {
    QFETCH(Arrange, arrange);
    QFETCH(QByteArray, bytes);
    QFETCH(During, during);
    QFETCH(Rows, rows);
    QFETCH(Outcome, outcome);
    QFETCH(QByteArray, after);
    QFETCH(QString, message);

    if (during == During::FullDisk)
        mountSmallDisk();
    this->arrange(arrange, bytes);
    if (QTest::currentTestFailed())
        return;
    if (!skipReason_.isEmpty())
        QSKIP(qPrintable(skipReason_));

    Listing before = listFolder(root_);
    FolderWatch watch(root_);
    QVERIFY(watch.ok());
    zonari_ = std::make_unique<Zonari>(state_, fixedTime, inertHelp());

    // The permission cases start and save as an ordinary user, since root
    // reads and writes any file; the test looks on as itself.
    const bool ordinary = arrange == Arrange::ReadOnlyFile || arrange == Arrange::ReadOnlyFolder ||
                          arrange == Arrange::WriteOnlyFile;
    const auto asUser = [ordinary](const std::function<void()>& step) {
        std::optional<AsOrdinaryUser> user;
        if (ordinary)
            user.emplace();
        if (user && !user->ok())
            return false;
        step();
        return true;
    };
    const qint64 readBefore = bytesReadSoFar();
    if (!asUser([this] { zonari_->Main(QString()); }))
        QSKIP("running as root and could not become an ordinary user: root ignores file "
              "permissions, so this case cannot be checked");
    const qint64 startUpRead = bytesReadSoFar() - readBefore;
    QVERIFY2(readBefore >= 0 && startUpRead < MaxStartUpRead,
             qPrintable(QStringLiteral("start-up read %1 bytes").arg(startUpRead)));

    if (during == During::Nothing) {
        checkFolder(before, watch.take(), outcome, after);
    } else {
        checkFolder(before, watch.take(), Outcome::Kept, {});
        if (QTest::currentTestFailed())
            return;
        switch (during) {
        case During::Nothing:
        case During::Ok:
            break;
        case During::Remove:
            QVERIFY(QFile::remove(SettingsFileName));
            break;
        case During::Replace:
            // As an editor saves: a new file renamed over the old one.
            QVERIFY(put(fileWith("Zone=2", "Rome", "Oslo"), u"edited.ini"_s));
            QCOMPARE(::rename("edited.ini", SettingsFileName), 0);
            break;
        case During::ReplaceByFifo:
            QVERIFY(QFile::remove(SettingsFileName));
            this->arrange(Arrange::Fifo, {});
            break;
        case During::FullDisk:
            fillDisk();
            break;
        case During::RemoveFolder:
            QVERIFY(QFile::remove(SettingsFileName));
            QCOMPARE(::rmdir(QFile::encodeName(root_).constData()), 0);
            break;
        }
        if (QTest::currentTestFailed())
            return;
        before = listFolder(root_);
        watch.take();
        QString shown;
        QVERIFY(asUser([&] { pressSettingsOk(&shown); }));
        if (message.isEmpty()) {
            QVERIFY2(shown.isNull(), qPrintable("unexpected message: " + shown));
        } else {
            QVERIFY2(shown.contains(message), qPrintable(shown));
            // A folder that is gone has no path to name; a long path is
            // named by its end.
            const QString path = QDir::toNativeSeparators(
                QDir(root_).absoluteFilePath(QLatin1String(SettingsFileName)));
            const QString named = shown.section(u'\n', 2, 2).remove(0, 6); // after "File: "
            if (during != During::RemoveFolder)
                QVERIFY2(named == path || (named.startsWith(u'\u2026') && named.size() > 12 &&
                                           path.endsWith(named.mid(1))),
                         qPrintable(shown));
        }
        checkFolder(before, watch.take(), outcome, after);
    }
    checkRows(rows);
    checkFifoUntouched();
}

namespace {

// The names in a folder, as the bytes they are.
QByteArrayList rawNames(const char* folder) {
    QByteArrayList names;
    if (DIR* dir = ::opendir(folder)) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray rawContents(const char* name) {
    QByteArray bytes;
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    char buffer[4096];
    ssize_t got = 0;
    while (fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    if (fd >= 0)
        ::close(fd);
    return bytes;
}

} // namespace

// Started in a folder whose name is not valid UTF-8, beside one with the
// spelling that decoding it would give: the file is created, read and saved
// in the folder Zonari was started in, and nothing goes to the other one.
void TstSettingsStates::folderNameNotUtf8() {
    const QByteArray parent = QFile::encodeName(root_);
    oddFolder_ = parent + "/bad\xFF"
                          "dir";
    const QByteArray decodedSpelling = parent + "/bad\xEF\xBF\xBD"
                                                "dir";
    QCOMPARE(::mkdir(oddFolder_.constData(), 0700), 0);
    QCOMPARE(::mkdir(decodedSpelling.constData(), 0700), 0);
    QCOMPARE(::chdir(oddFolder_.constData()), 0);

    zonari_ = std::make_unique<Zonari>(state_, fixedTime, inertHelp());
    zonari_->Main(QString());
    checkRows(Defaults);
    QCOMPARE(rawContents(SettingsFileName), DefaultFile);

    QString shown;
    pressSettingsOk(&shown);
    QVERIFY2(shown.isNull(), qPrintable("unexpected message: " + shown));
    checkRows(DefaultsChosenRows);
    QCOMPARE(rawContents(SettingsFileName),
             QByteArray("[General Settings]\r\nZone=1\r\n12h\r\n \r\n[Default Cities]\r\n"
                        "London\r\nNew York City\r\n"));
    QCOMPARE(rawNames("."), QByteArrayList{SettingsFileName});
    QCOMPARE(rawNames(decodedSpelling.constData()), QByteArrayList{});
    QVERIFY(QDir::setCurrent(root_));
    QCOMPARE(::rmdir(decodedSpelling.constData()), 0);
}

void TstSettingsStates::arrange(Arrange arrange, const QByteArray& bytes) {
    const char* name = SettingsFileName;
    switch (arrange) {
    case Arrange::File:
        QVERIFY(put(bytes, QLatin1String(name)));
        break;
    case Arrange::BigLine:
        QVERIFY(putRepeated(name, {}, QByteArray(1 << 20, 'x'), 200));
        break;
    case Arrange::MillionLines:
        QVERIFY(putRepeated(name, TokyoCairo, "Zone=1,Rome,Oslo\r\n", 1000000));
        break;
    case Arrange::Fifo:
    case Arrange::LinkToFifo: {
        const char* fifo = arrange == Arrange::Fifo ? name : "pipe";
        QCOMPARE(::mkfifo(fifo, 0644), 0);
        if (arrange == Arrange::LinkToFifo)
            QCOMPARE(::symlink(fifo, name), 0);
        // Held open for writing, so a reader would neither block on opening
        // nor see the end: anything it took would be missing afterwards.
        fifoWriter_ = ::open(fifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(fifoWriter_ >= 0);
        fifoBytes_ = TokyoCairo;
        QCOMPARE(::write(fifoWriter_, fifoBytes_.constData(), fifoBytes_.size()),
                 ssize_t(fifoBytes_.size()));
        break;
    }
    case Arrange::LinkToFolder:
        QVERIFY(QDir().mkdir(u"folder"_s));
        QCOMPARE(::symlink("folder", name), 0);
        break;
    case Arrange::LinkToFile:
        QVERIFY(QDir().mkdir(u"store"_s));
        QVERIFY(put(bytes, u"store/real.ini"_s));
        QCOMPARE(::symlink("store/real.ini", name), 0);
        break;
    case Arrange::Dangling:
        QCOMPARE(::symlink("missing.ini", name), 0);
        break;
    case Arrange::Device:
        // Only ever a node of its own in the case's folder: a fault that
        // replaced it must not reach a system device.
        if (::mknod(name, S_IFCHR | 0666, makedev(1, 3)) != 0)
            skipReason_ = QStringLiteral("cannot create a device node here (%1; it needs root): "
                                         "the device case is not checked")
                              .arg(QString::fromLocal8Bit(std::strerror(errno)));
        break;
    case Arrange::Folder:
        QVERIFY(QDir().mkdir(QLatin1String(name)));
        break;
    case Arrange::ReadOnlyFile:
    case Arrange::WriteOnlyFile:
        QVERIFY(put(bytes, QLatin1String(name)));
        QVERIFY(handOver(name));
        QCOMPARE(::chmod(name, arrange == Arrange::ReadOnlyFile ? 0444 : 0200), 0);
        QVERIFY(handOver("."));
        break;
    case Arrange::ReadOnlyFolder:
        if (!bytes.isNull()) {
            QVERIFY(put(bytes, QLatin1String(name)));
            QVERIFY(handOver(name));
        }
        QVERIFY(handOver("."));
        QCOMPARE(::chmod(".", 0555), 0);
        break;
    }
}

// A real full disk where the system lets the test mount one (root, outside a
// restricted container); otherwise the writer is made to fail the same way.
void TstSettingsStates::mountSmallDisk() {
    const QString disk = root_ + u"/disk"_s;
    QVERIFY(QDir().mkdir(disk));
    const QByteArray path = QFile::encodeName(disk);
    if (::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                "size=64k,mode=0700") != 0) {
        qInfo("cannot mount a small disk here (%s): saving fails through an injected writer",
              std::strerror(errno));
        return;
    }
    disk_ = disk;
    std::strncpy(mountedDisk, path.constData(), sizeof mountedDisk - 1);
    root_ = disk;
    QVERIFY(QDir::setCurrent(root_));
}

void TstSettingsStates::fillDisk() {
    if (disk_.isEmpty()) {
        // Part of the bytes reach the disk before it is full, so a writer
        // that is not atomic would leave a cut-off file.
        setSettingsIo(&FullDiskIo);
        return;
    }
    const int fd = ::open("filler", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    const QByteArray chunk(4096, 'f');
    while (::write(fd, chunk.constData(), chunk.size()) > 0) {
    }
    const int error = errno;
    ::close(fd);
    QCOMPARE(error, ENOSPC);
}

// Settings > OK on the zone chosen for these cases, through the program's own
// menu entry; a not-saved message is read and accepted.
void TstSettingsStates::pressSettingsOk(QString* message) {
    QObject watchers;
    whenModal(&watchers, u"msgSettingsNotSaved"_s, [message](QWidget* box) {
        *message = static_cast<QMessageBox*>(box)->text();
        static_cast<QMessageBox*>(box)->accept();
    });
    whenModal(&watchers, u"frmSettings"_s, [](QWidget* dialog) {
        dialog->findChild<QComboBox*>(u"cmbTimezone"_s)->setCurrentText(ChosenZone);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"frmOk"_s), Qt::LeftButton);
    });
    zonari_->window().findChild<QAction*>(u"mnu9"_s)->trigger();
    QVERIFY(!zonari_->settingsDialog() || !zonari_->settingsDialog()->isVisible());
}

QLabel* TstSettingsStates::label(const char* name) {
    return zonari_->window().findChild<QLabel*>(QLatin1String(name));
}

void TstSettingsStates::checkRows(const Rows& rows) {
    for (const char* name : {"city1", "city2"})
        QCOMPARE(label(name)->textFormat(), Qt::PlainText);
    QCOMPARE(label("city1")->text(), rows.city1);
    QCOMPARE(label("lblTid1")->text(), rows.hour1);
    QCOMPARE(label("lblTid3")->text(), u":05"_s);
    QCOMPARE(label("city2")->text(), rows.city2);
    QCOMPARE(label("lblTid2")->text(), rows.hour2);
    QCOMPARE(label("lblTid4")->text(), u":05"_s);
    const auto caption = [](const QString& city) {
        return "Change " + QString(city).replace(u'&', u"&&"_s).replace(u'\t', u' ');
    };
    QCOMPARE(zonari_->window().findChild<QAction*>(u"mnu2"_s)->text(), caption(rows.city1));
    QCOMPARE(zonari_->window().findChild<QAction*>(u"mnu3"_s)->text(), caption(rows.city2));
}

// Only the settings file (or a link's target) may differ from the listing
// taken before, and only when it is to hold new bytes; nothing else was ever
// created, not even for a moment.
void TstSettingsStates::checkFolder(const Listing& before, const QList<FolderWatch::Event>& events,
                                    Outcome outcome, const QByteArray& after) {
    const QString name = QLatin1String(SettingsFileName);
    const QString target = QFileInfo(name).isSymLink()
                               ? QDir(root_).relativeFilePath(QFileInfo(name).symLinkTarget())
                               : name;
    Listing expected = before;
    Listing found = listFolder(root_);
    if (outcome == Outcome::Becomes) {
        QVERIFY2(found.count(target) && S_ISREG(found[target].mode), qPrintable(target));
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), after);
        expected.erase(target);
        found.erase(target);
    }
    const QString differences = ::differences(expected, found);
    QVERIFY2(differences.isEmpty(), qPrintable(differences));

    if (outcome == Outcome::NotThere) {
        QVERIFY2(events.isEmpty(), qPrintable("touched: " + describe(events)));
        return;
    }
    const QStringList finalNames{name, QFileInfo(target).fileName()};
    for (const FolderWatch::Event& event : events) {
        QVERIFY2(isSettingsFileName(event.name, finalNames), qPrintable(describe({event})));
    }
}

void TstSettingsStates::checkFifoUntouched() {
    if (fifoWriter_ < 0)
        return;
    QByteArray waiting(fifoBytes_.size() + 16, '\0');
    const ssize_t got = ::read(fifoWriter_, waiting.data(), waiting.size());
    QCOMPARE(waiting.left(std::max<ssize_t>(got, 0)), fifoBytes_);
}

QTEST_MAIN(TstSettingsStates)
#include "tst_settingsstates.moc"
