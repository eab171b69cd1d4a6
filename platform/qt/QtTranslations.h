// Qt's own texts (file dialogs, message-box buttons, the replace question)
// in the user's language, from the catalogues the distribution ships.
#pragma once

#include <QLocale>

class QCoreApplication;
class QTranslator;

namespace platform {

// Loads Qt's base catalogue for the locale into the application (which owns
// it). Without an installed catalogue Qt's untranslated texts stay and the
// result is null.
QTranslator* InstallQtTranslations(QCoreApplication& app, const QLocale& locale = QLocale::system());

} // namespace platform
