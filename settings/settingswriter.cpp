// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "settings/savebyrename.h"
#include "settings/savedbytes.h"
#include "settings/saveinplace.h"
#include "settings/saverefusals.h"
#include "settings/settingsfile.h"
#include "settings/settingslayout.h"
#include "settings/settingslock.h"
#include "settings/settingsparse.h"
#include "settings/settingstarget.h"
#include "settings/shownpaths.h"

#include <fcntl.h>

namespace {

SaveResult refused(const Refusal& refusal) {
    return {false, refusal.reason, shownPath(), refusal.path};
}

// Every save refuses first what it would not write, then takes the atomic
// way where it keeps everything the old file has, and the in-place way
// where only that does.
SaveResult saveSettingsBytes(const QByteArray& bytes, Saver saver, SettingsFileFound& found) {
    if (const QString fault = workingFolderFault(); !fault.isEmpty())
        return refused(fault);
    SettingsTarget target = findSettingsTarget();
    if (const Refusal refusal = refusalFor(target, saver, found); !refusal.reason.isEmpty())
        return refused(refusal);
    // Held to the end of the save, so that no other Zonari writes or reads
    // the file meanwhile; what it holds is judged again under the lock.
    FileDescriptor file;
    const int openError = openLocked(target, O_RDWR, file);
    if (const Refusal refusal = refusalFor(target, saver, found, &file, openError);
        !refusal.reason.isEmpty())
        return refused(refusal);

    const bool exists = target.kind == SettingsTarget::Kind::Regular;
    // Another Zonari may have saved good settings since start-up found the
    // file damaged: the repair judges it again, under the lock.
    SettingsText text;
    QStringList items;
    if (saver == Saver::Repair && exists &&
        judgeSettingsFile(file.get(), target.file, text, items) != SettingsFileFound::Kind::Damaged)
        return {};

    if (const QString fault = lengthFault(bytes.size()); !fault.isEmpty())
        return refused(fault);

    const Attempt attempt = saveByRename(bytes, target, file);
    const QString failure = attempt.result == Attempt::Result::InPlace
                                ? saveInPlace(bytes, target, file, attempt.why)
                                : attempt.why;
    if (!failure.isEmpty())
        return refused(failure);
    found.remember(target);
    return {};
}

} // namespace

bool WriteDefaultSettings() {
    SettingsFileFound found;
    return saveSettingsBytes(defaultFileBytes(), Saver::Repair, found).ok;
}

SaveResult WriteSettings(const AppState& state) {
    QStringList items;
    for (const SettingsLine& line : SettingsLayout)
        items.append(line.field ? state.*line.field : QString());
    return saveSettingsBytes(savedFileBytes(items), Saver::Settings, settingsFileFound());
}
