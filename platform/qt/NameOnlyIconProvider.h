// Icons and type names for the file dialogs' lists, told from the name (and
// what stat says) only. Qt's own provider looks into a file whose name does
// not tell its type, and reading a file of /proc (kmsg) or a device can block
// the dialog for good.
#pragma once

#include <QFileIconProvider>

namespace platform {

class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

} // namespace platform
