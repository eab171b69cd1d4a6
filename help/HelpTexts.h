// Names, texts and command numbers of the help viewer.
#pragma once

namespace help {

inline constexpr char FRAME_TITLE[] = "Mosaikonのヘルプ"; // UTF-8
// What assistive technology calls the toolbar.
inline constexpr char TOOLBAR_NAME[] = "ツールバー";
inline constexpr char PROGRAM_NAME[] = "MosaikonHelp";
inline constexpr char FIRST_PAGE[] = "index.html";

// Where the frame opens, and its size.
inline constexpr int FRAME_LEFT = 100;
inline constexpr int FRAME_TOP = 100;
inline constexpr int FRAME_WIDTH = 600;
inline constexpr int FRAME_HEIGHT = 400;

// The toolbar's commands, in button order.
enum Command : int {
    ID_HELP_BACK = 32772,
    ID_HELP_FORWARD = 32773,
    ID_HELP_HOME = 32776,
};

inline constexpr char HOME_LABEL[] = "ホーム"; // UTF-8, the text on the house button
// Tips of the two arrows, which carry no label (UTF-8).
inline constexpr char BACK_TIP[] = "戻る";
inline constexpr char FORWARD_TIP[] = "進む";

// The two commands a page may send ("app:" + command, command compared exactly).
inline constexpr char COMMAND_MINIMISE[] = "Minimise";
inline constexpr char COMMAND_BEEP[] = "Beep";

} // namespace help
