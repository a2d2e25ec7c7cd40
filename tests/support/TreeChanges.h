#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace ombrel::test {

// What changed between two pictures of a folder tree (path to contents), each as "new <path>",
// "changed <path>" or "gone <path>", leaving out the paths `ignored` accepts.
inline QStringList treeChanges(const QMap<QString, QByteArray>& before,
                               const QMap<QString, QByteArray>& after,
                               const std::function<bool(const QString&)>& ignored) {
    QStringList changes;
    for (auto entry = after.begin(); entry != after.end(); ++entry) {
        if (!ignored(entry.key()) && before.value(entry.key()) != entry.value()) {
            changes << (before.contains(entry.key()) ? QStringLiteral("changed ")
                                                     : QStringLiteral("new ")) +
                           entry.key();
        }
    }
    for (auto entry = before.begin(); entry != before.end(); ++entry) {
        if (!ignored(entry.key()) && !after.contains(entry.key())) {
            changes << QStringLiteral("gone ") + entry.key();
        }
    }
    return changes;
}

} // namespace ombrel::test
