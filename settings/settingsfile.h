#pragma once

#include "app/appstate.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

class QFileDevice;

// The settings file, opened by its bare name in the working directory.
inline constexpr char SettingsFileName[] = "ZONARI.INI";

// The longest item the reader accepts, in characters; a longer one makes the
// read fail (and so the file be repaired).
inline constexpr int MaxSettingsItemChars = 4096;

// Reads the seven items of the settings file into AppState, replacing a
// missing or damaged file by the default file first.
void ReadSettings(AppState& state);

// Replaces the settings file by the default file; false when it could not.
bool WriteDefaultSettings();

struct SaveResult {
    bool ok = true;
    QString error; // the system's reason, when not ok
};

// Rewrites the settings file whole from AppState.
SaveResult WriteSettings(const AppState& state);

// Takes the bytes of an open settings file one at a time straight from its
// descriptor, so that nothing beyond the items asked for is ever read.
// A UTF-8 byte-order mark at the very start is skipped.
class SettingsReader {
public:
    explicit SettingsReader(int fd); // the caller keeps the descriptor

    int peek(); // the next byte (0 to 255), or -1 at the end or after an error
    int take(); // the same, consumed
    bool failed() const { return failed_; } // a read error, as opposed to the end

private:
    void fill();

    int fd_;
    std::array<int, 3> pending_{}; // bytes already read but not yet taken
    int pendingStart_ = 0;
    int pendingCount_ = 0;
    bool started_ = false;
    bool failed_ = false;
};

// The next item's bytes, undecoded, or none on a read failure.
std::optional<QByteArray> ReadSettingsItem(SettingsReader& reader);

// Puts the bytes into the open file and gives the reason when it could not
// (an empty text on success). Tests swap it to simulate a full disk.
using SettingsWriter = QString (*)(QFileDevice& file, const QByteArray& bytes);
void SetSettingsWriter(SettingsWriter writer); // nullptr restores the real one
