/*
 * Answers whether some installed program would open a file, by reading desktop entries and
 * association lists through ReadGroups. The file's type is first widened to a set of acceptable
 * names; the entries are then scanned for one of them, and their ids are gathered on the way. Only
 * if no entry matches are the association lists consulted and checked against those ids, so the
 * scan has to come first.
 */
#include "platform/qt/DesktopPrograms.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

namespace platform {
namespace {

// Key=value lines of the named groups of a desktop-entry style file.
QList<std::pair<QString, QString>> ReadGroups(const QString& path, const QSet<QString>& groups) {
    QList<std::pair<QString, QString>> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return entries;
    QTextStream in(&file);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Headers are compared with their brackets, so callers pass "[Desktop Entry]"; a
            // header outside the set switches collection off again.
            inGroup = groups.contains(line);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first equals sign splits, so a value may hold more; a line with none or with an
        // empty key is dropped.
        if (inGroup && eq > 0) entries.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return entries;
}

// The semicolon that closes a list yields no empty name: "a;b;" gives two items.
QStringList ListOf(const QString& value) { return value.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

} // namespace

bool DesktopHasProgramFor(const QString& absolutePath) {
    // xdg-open is what starts the program (Qt's openUrl uses it too).
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(absolutePath);
    QSet<QString> wanted{type.name()};
    for (const QString& name : type.allAncestors() + type.aliases()) wanted.insert(name);

    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    QSet<QString> entries; // desktop-file ids present
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The id is the path below the folder with dashes for slashes: kde/viewer.desktop
            // becomes kde-viewer.desktop, the form the association lists use.
            entries.insert(QDir(folder).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-')));
            bool hidden = false, matches = false;
            for (const auto& [key, value] : ReadGroups(path, {QStringLiteral("[Desktop Entry]")})) {
                if (key == QLatin1String("Hidden")) hidden = value == QLatin1String("true");
                if (key == QLatin1String("MimeType"))
                    for (const QString& name : ListOf(value)) matches = matches || wanted.contains(name);
            }
            if (matches && !hidden) return true;
        }
    }
    // Associations the user or the system added beside the entries' own.
    QStringList lists;
    // A folder without the file does no harm, as ReadGroups returns no entries when it cannot open
    // it.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists << folder + QStringLiteral("/mimeapps.list");
    for (const QString& folder : folders) lists << folder + QStringLiteral("/mimeapps.list");
    for (const QString& list : lists)
        for (const auto& [key, value] : ReadGroups(
                 list, {QStringLiteral("[Default Applications]"), QStringLiteral("[Added Associations]")}))
            if (wanted.contains(key))
                for (const QString& id : ListOf(value))
                    if (entries.contains(id)) return true;
    return false;
}

} // namespace platform
