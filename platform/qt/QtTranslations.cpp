/*
 * Loads Qt's base translation for a locale and installs it in the application, or leaves nothing
 * behind when none is found.
 */
#include "platform/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

QTranslator* InstallQtTranslations(QCoreApplication& app, const QLocale& locale) {
    // owned by the application: it must outlive every dialog
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Not installed yet, so it can be deleted here instead of lingering as the application's
        // child.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace platform
