// "テキストの入力": a text typed by the user, for a new history item. The
// field starts with the current text, selected, so that typing replaces it
// and a typo is mended without typing everything again. Ctrl+Enter confirms
// (Enter is a line break). The symbol of what is typed is shown beside it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace mosaikon::win {

inline constexpr int IDC_INPUT_FIELD = 1001;
inline constexpr int IDC_INPUT_PREVIEW = 1002; // the symbol of the field's text
inline constexpr int IDC_INPUT_NOTICE = 1003; // why it has none

// The typed text (UTF-8, line breaks as "\n"), or nothing when cancelled.
// initial: the text the field starts with, as the user gave it.
std::optional<std::string> AskForText(HWND owner, const std::string& initial);

// Line breaks between the field ("\r\n") and the suite ("\n").
std::string FieldLineBreaks(const std::string& text);
std::string TextLineBreaks(const std::string& field);

} // namespace mosaikon::win
