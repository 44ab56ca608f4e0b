// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

// What many tests share: a clock fixed at one time text, the settings file
// as Zonari writes its default one and files laid out like it, and a
// working folder of each case's own.
#include "engine/timetext.h"
#include "settings/settingsfile.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>

// 14:05:09, with nothing known of the locale's clock: read by its text alone.
inline TimeSample fixedTime() {
    return TimeSample{QStringLiteral("14:05:09"), LocaleClock{}};
}

inline QByteArray lines(const QByteArrayList& lines, const QByteArray& end = "\r\n") {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + end;
    return bytes;
}

// A well-formed file with the given zone line and cities; the fourth line is
// empty as Zonari's default file has it, or a blank as a save writes it.
inline QByteArray fileWith(const QByteArray& zoneLine, const QByteArray& city1,
                           const QByteArray& city2, const QByteArray& clockFormat = "12h",
                           const QByteArray& fourthLine = "") {
    return lines({"[General Settings]", zoneLine, clockFormat, fourthLine, "[Default Cities]",
                  city1, city2});
}

// The file Zonari writes where there is none, spelt out byte by byte.
inline const QByteArray DefaultFile = "[General Settings]\r\nZone=0\r\n12h\r\n\r\n"
                                      "[Default Cities]\r\nLondon\r\nNew York City\r\n";

// Writes a file whole; false when it could not.
inline bool put(const QByteArray& bytes, const QString& name = SettingsFileName) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The settings file of the working folder, or nothing when there is none.
inline QByteArray settingsFileBytes() {
    QFile file(QString::fromLatin1(SettingsFileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stand-in for xdg-open in the given folder: a shell script that notes its
// arguments beside itself ("xdg-open.args"), then runs the given lines.
// Returns its path, or empty where it could not be written.
inline QString writeOpener(const QString& folder, const QByteArray& lines) {
    const QString path = QDir(folder).filePath(QStringLiteral("xdg-open"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.args\"\n" + lines + "\n");
    script.close();
    if (!script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ExeOwner))
        return {};
    return path;
}

// A fresh working folder for one case. Leaving it goes back to where the
// test started and makes it removable again, even after a case made it
// read-only; it is removed with everything in it when this ends.
class CaseFolder {
public:
    CaseFolder() : previous_(QDir::currentPath()) {
        ok_ = folder_.isValid() && QDir::setCurrent(folder_.path());
    }
    ~CaseFolder() { leave(); }
    CaseFolder(const CaseFolder&) = delete;
    CaseFolder& operator=(const CaseFolder&) = delete;

    bool ok() const { return ok_; }
    QString path() const { return folder_.path(); }
    void leave() {
        QDir::setCurrent(previous_);
        ::chmod(QFile::encodeName(folder_.path()).constData(), 0700);
    }

private:
    QTemporaryDir folder_;
    QString previous_;
    bool ok_ = false;
};
