// Texts that appear on their own, without the user moving to them (the
// notices about the symbol, the confirmation of a copy), told to assistive
// technology as they appear, not only painted.
#pragma once

class QWidget;

namespace mosaikon {

// The widget's accessible role becomes a notification, its name its text.
void MarkAsNotification(QWidget* widget);
// Says the widget's text now: a name change and an alert on the widget.
void Announce(QWidget* widget);

} // namespace mosaikon
