// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>

#include <sys/stat.h>
#include <utility>

// A file descriptor closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    void reset();

private:
    int fd_ = -1;
};

// The file under the settings file's name, followed through links hop by
// hop with each folder on the way opened relative to the one before, so that
// what is found is named by a folder held open and a name in it: renaming a
// folder on the path afterwards cannot make it name another file.
struct SettingsTarget {
    enum class Kind {
        Missing,    // nothing under the settings file's own name
        Regular,    // a regular file, under the name or at the end of its links
        BrokenLink, // links that lead to no file, or loop; error says why
        Other,      // a folder, a FIFO, a device, a socket, or links to one
        Unknown,    // the name could not be looked at; error says why
    };
    Kind kind = Kind::Missing;
    bool throughLink = false;
    int error = 0;
    FileDescriptor folder; // holds the file (or would hold the settings file)
    QByteArray name;       // the file's name in that folder
    struct stat file {};   // what the file is, for Regular
    struct stat place {};  // what the folder is, for Regular
};

SettingsTarget findSettingsTarget();
