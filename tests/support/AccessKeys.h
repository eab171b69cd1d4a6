// The access keys of a menu ("&X" marks X) and the items that share one, so a
// test can require every key of a menu to reach exactly one item.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace access_keys {

// The key after the first single "&" ("&&" is a literal ampersand), upper
// case; none for a text without one.
inline QChar KeyOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

// "X: 終了(&X) | 画像として書き出す(&X)..." for each key that two or more of
// the actions share; empty when every key is the only one of its kind.
inline std::vector<std::string> SharedKeys(const QList<QAction*>& actions) {
    std::map<QChar, QStringList> byKey;
    for (const QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const QChar key = KeyOf(action->text());
        if (!key.isNull()) byKey[key] << action->text();
    }
    std::vector<std::string> shared;
    for (const auto& [key, texts] : byKey)
        if (texts.size() > 1)
            shared.push_back(QString(key).toStdString() + ": " +
                             texts.join(QStringLiteral(" | ")).toStdString());
    return shared;
}

// The menu bar's titles, then each of its menus (and their submenus), keyed
// by the menu's title.
inline std::map<std::string, std::vector<std::string>> SharedKeysOfMenuBar(const QMenuBar& bar) {
    std::map<std::string, std::vector<std::string>> found;
    found["(menu bar)"] = SharedKeys(bar.actions());
    std::vector<const QMenu*> menus;
    for (const QAction* title : bar.actions())
        if (title->menu()) menus.push_back(title->menu());
    for (std::size_t i = 0; i < menus.size(); ++i) {
        found[menus[i]->title().toStdString()] = SharedKeys(menus[i]->actions());
        for (const QAction* item : menus[i]->actions())
            if (item->menu()) menus.push_back(item->menu());
    }
    return found;
}

} // namespace access_keys
