// The pages and pictures carried in the program, and the web engine set-up
// that serves them and nothing else.
//
// A program puts its pages into Qt resources under ":/pages". The view reaches
// them at "mosaikon://pages/<name>", so bare relative names inside a page
// ("i_a.html", "wizard_header1.png") resolve to the same folder. Names are
// compared without regard to case. No resource address begins with "app:".
#pragma once

#include <QString>
#include <QUrl>

class QWebEngineProfile;

namespace htmlhost {

inline constexpr char RESOURCE_SCHEME[] = "mosaikon";
inline constexpr char RESOURCE_HOST[] = "pages";
inline constexpr char RESOURCE_ROOT[] = ":/pages";

// To be called before the QApplication is made: registers the "app" and the
// resource schemes (a scheme registered later never reaches the program) and
// sets the engine's start-up flags. Chromium will not start as root with its
// sandbox, so the sandbox is turned off then, and only then.
void PrepareWebEngine();

// The resource path (":/pages/...") of a name, found without regard to case;
// empty when the program holds no such resource.
QString FindResource(const QString& name);

// The address at which the view shows a resource name.
QUrl ResourceAddress(const QString& name);
// Whether an address is one of the program's resource addresses.
bool IsResourceAddress(const QUrl& url);
// The name of the resource an address shows, spelt as the resource is
// stored ("i.html"); empty for other addresses and unknown names.
QString ResourceNameOf(const QUrl& url);

// The one engine profile of the program's views: in memory only, serving the
// resource scheme, every other request blocked. Made on first use; needs the
// QApplication.
QWebEngineProfile* HostProfile();

} // namespace htmlhost
