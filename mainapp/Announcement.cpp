/*
 * Lets assistive technology hear texts that appear without a focus change. MarkAsNotification sets
 * a property on the widget, by which NotificationFactory recognises it and supplies an interface
 * whose name is the text shown. Announce then sends the events, once the new text is in place.
 */
#include "mainapp/Announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QStatusBar>
#include <QWidget>

namespace mosaikon {

namespace {

constexpr char NOTIFICATION_PROPERTY[] = "mosaikonNotification";

// The text a notification shows: a label's text, a status bar's message;
// its accessible name while it shows none.
QString ShownText(const QWidget* widget) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
    if (const auto* bar = qobject_cast<const QStatusBar*>(widget)) text = bar->currentMessage();
    return text.isEmpty() ? widget->accessibleName() : text;
}

class CNotificationAccessible : public QAccessibleWidget {
public:
    explicit CNotificationAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return ShownText(widget());
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* NotificationFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Null passes the object on to the other factories, so unmarked widgets keep their usual
    // interface.
    if (!widget || !widget->property(NOTIFICATION_PROPERTY).toBool()) return nullptr;
    return new CNotificationAccessible(widget);
}

} // namespace

void MarkAsNotification(QWidget* widget) {
    // The static runs its initialiser once, so marking several widgets installs a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(NotificationFactory);
        return true;
    }();
    (void)installed;
    widget->setProperty(NOTIFICATION_PROPERTY, true);
}

void Announce(QWidget* widget) {
    // The name change goes first, so that a client reading the name on the alert has been told it
    // is new.
    QAccessibleEvent nameChanged(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace mosaikon
