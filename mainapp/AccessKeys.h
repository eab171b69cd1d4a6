// Access keys added to texts that have none, the way Japanese Windows
// writes them: "(&K)" after the words, before a closing "..." or "。".
#pragma once

#include <QString>

namespace mosaikon {

QString WithAccessKey(const char* text, char key);

} // namespace mosaikon
