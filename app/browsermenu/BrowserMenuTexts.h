// The browser-menu entries' texts: their names, CP932 because the registry
// and the script pages take them as such, and the messages of their set-up.
#pragma once

namespace mosaikon {

// The browser's context-menu entries, CP932: each is the name
// of its registry key and its text in the browser's menu ("&" marks the access
// key). The settings page's boxes read the same, the image one without "(&M)".
// "MosaikonでURLを表示(&U)"
inline constexpr char BROWSER_MENU_LINK_CP932[] = "Mosaikon"
                                                  "\x82\xc5"
                                                  "URL"
                                                  "\x82\xf0\x95\x5c\x8e\xa6"
                                                  "(&U)";
// "Mosaikonで選択範囲を表示(&Q)"
inline constexpr char BROWSER_MENU_SELECTION_CP932[] =
    "Mosaikon"
    "\x82\xc5\x91\x49\x91\xf0\x94\xcd\x88\xcd\x82\xf0\x95\x5c\x8e\xa6"
    "(&Q)";
// "Mosaikonで画像のURLを表示(&M)"
inline constexpr char BROWSER_MENU_IMAGE_CP932[] = "Mosaikon"
                                                   "\x82\xc5\x89\xe6\x91\x9c\x82\xcc"
                                                   "URL"
                                                   "\x82\xf0\x95\x5c\x8e\xa6"
                                                   "(&M)";
// Shown when an entry's key (or, elsewhere, its switch) cannot be written.
inline constexpr char REGISTRY_ERROR_TEXT[] = "レジストリの登録に失敗しました。";
// Shown when a script page cannot be written.
inline constexpr char SCRIPT_ERROR_TEXT[] = "HTMファイルの出力に失敗しました。";

} // namespace mosaikon
