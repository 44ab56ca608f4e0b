// SPDX-FileCopyrightText: 2026 Zonari developers
// SPDX-License-Identifier: MIT

#include "ui/appfont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// Asked for a family the machine lacks, Qt has fontconfig sort every installed
// face before it tries the next family, and that on every start; looking the
// face up among the installed families first costs a fraction of it. Its
// styles are asked rather than the list of every family: the list is built
// afresh, name by name, while the styles need only the one family found
// (case aside, as the list's search was).
QStringList appFamilies() {
    const QString preferred = QStringLiteral("MS Sans Serif");
    const QString fallback = QStringLiteral("Liberation Sans");
    if (!QFontDatabase::styles(preferred).isEmpty())
        return {preferred, fallback};
    return {fallback};
}

} // namespace

QFont appFont(qreal pointSize, bool bold) {
    QFont font;
    static const QStringList families = appFamilies();
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
