// The main program's fixed texts, UTF-8, for both front ends (the browser's
// menu entries have theirs in browsermenu/BrowserMenuTexts.h).
#pragma once

#include "app/Commands.h"
#include "app/browsermenu/BrowserMenuTexts.h"

namespace mosaikon {

// The frame's commands: menu text, status-bar prompt, tool-bar name, shortcut.
struct CommandText {
    int id;
    const char* text;
    const char* prompt;
    const char* shortName;
    const char* shortcut;
};

inline constexpr CommandText COMMAND_TEXTS[] = {
    {ID_FILE_SAVE_AS, "名前を付けて保存(&A)...\tCtrl+S", "表示されているQRコードをファイルに保存", "保存",
     "Ctrl+S"},
    {ID_FILE_PRINT, "印刷(&P)...\tCtrl+P", "表示されているQRコードを印刷", nullptr, "Ctrl+P"},
    {ID_APP_EXIT, "終了(&X)", "Mosaikonを終了", nullptr, nullptr},
    {ID_EDIT_PASTE, "貼り付け(&P)\tCtrl+V", "クリップボードのデータを貼り付け", "貼り付け", "Ctrl+V"},
    {ID_EDIT_INPUT, "テキストを入力(&I)...\tCtrl+I", "テキストを入力してQRコードを表示", "入力", "Ctrl+I"},
    {ID_EDIT_COPY_SYMBOL, "QRコードをコピー(&C)\tCtrl+C", "表示されているQRコードを画像としてコピー",
     "コピー", "Ctrl+C"},
    {ID_FILE_EXPORT_IMAGE, "画像として書き出す(&E)...", "表示されているQRコードをPNGまたはSVGで書き出す",
     nullptr, nullptr},
    {ID_WIZARD, "ウィザード(&W)...\tCtrl+W", "ウィザードを使用してQRコードを作成", "ウィザード", "Ctrl+W"},
    {ID_BATCH, "QRｺｰﾄﾞ一括生成(&G)", "テキストファイルを一行ずつQRコードに変換", nullptr, nullptr},
    {ID_SETTING, "設定(&S)", "設定ダイアログボックスを表示", nullptr, nullptr},
    {ID_HELP, "ヘルプ(&H)", "ヘルプを表示", "ヘルプ", nullptr},
    {ID_APP_ABOUT, "バージョン情報(&A)...", "バージョン情報を表示", nullptr, nullptr},
};

inline constexpr char MENU_FILE[] = "ファイル(&F)";
inline constexpr char MENU_EDIT[] = "編集(&E)";
inline constexpr char MENU_TOOLS[] = "ツール(&T)";
inline constexpr char MENU_HELP[] = "ヘルプ(&H)";

// The list's context menu: item text and prompt.
inline constexpr char MENU_OPEN_IN_BROWSER[] = "ブラウザで表示(&B)";
inline constexpr char PROMPT_OPEN_IN_BROWSER[] = "URLをブラウザで表示";
inline constexpr char MENU_DOWNLOAD_IMAGE[] = "Mosaikonでダウンロード(&Q)";
inline constexpr char PROMPT_DOWNLOAD_IMAGE[] = "画像ファイルをMosaikonでダウンロード";

// The status bar's notice while the symbol view scrolls, and what joins it to
// the notice before it.
inline constexpr char ENLARGED_SYMBOL_NOTICE[] =
    "ウィンドウが小さいため、QRコードを読み取れる大きさ(1モジュール2ピクセル)"
    "で表示しています。スクロールすると全体を見られます。";
inline constexpr char NOTICE_SEPARATOR[] = "　";

// The status bar's facts of the symbol on screen: "バージョン 5-L・37×37・62/108 バイト".
inline constexpr char SYMBOL_FACTS_VERSION[] = "バージョン ";
inline constexpr char SYMBOL_FACTS_SEPARATOR[] = "・";
inline constexpr char SYMBOL_FACTS_BYTES[] = " バイト";

// Shown instead of the save dialog when the current text has no symbol.
inline constexpr char TEXT_TOO_LONG_MESSAGE[] = "このテキストは長すぎるため、QRコードを作成できません。";
// Shown in the empty symbol view: the ways a text comes in.
inline constexpr char EMPTY_VIEW_HINT[] =
    "QRコードにするテキストを貼り付け (Ctrl+V)、入力 (Ctrl+I)、またはここにドロップしてください。";

inline constexpr char FILTER_BITMAP[] = "モノクロ ビットマップ (*.bmp)";
// The names the save and export dialogs offer.
inline constexpr char SUGGESTED_BITMAP_NAME[] = "qrcode.bmp";
// The export dialog's name, before the format's extension.
inline constexpr char SUGGESTED_EXPORT_STEM[] = "qrcode";
// The downloaded image's name when its address names none.
inline constexpr char SUGGESTED_IMAGE_STEM[] = "image";

// The list pane's root item and the tree's header.
inline constexpr char LIST_ROOT[] = "無題";
inline constexpr char LIST_HEADER[] = "テキスト";

// What assistive technology calls the panes and the toolbar (the list is
// named by its header).
inline constexpr char HISTORY_PANE_NAME[] = "履歴";
inline constexpr char SYMBOL_VIEW_NAME[] = "QRコード";
inline constexpr char TOOLBAR_NAME[] = "ツールバー";

// Buttons: the dialogs' own half-width one and the full-width one.
inline constexpr char BUTTON_CANCEL_NARROW[] = "ｷｬﾝｾﾙ";
inline constexpr char BUTTON_CANCEL[] = "キャンセル";

// The batch dialog.
inline constexpr char BATCH_CAPTION[] = "QRｺｰﾄﾞ一括生成";
inline constexpr char BATCH_FILE_FILTER[] = "テキスト文書 (*.txt)";
inline constexpr char BATCH_FOLDER_TITLE[] = "QRｺｰﾄﾞの出力先フォルダを選択してください。";
inline constexpr char BATCH_INTRO[] = "ﾃｷｽﾄﾌｧｲﾙを一行ずつQRｺｰﾄﾞに変換します。";
inline constexpr char BATCH_OUTPUT_NOTE[] = "QRｺｰﾄﾞは出力ﾌｫﾙﾀﾞにﾋﾞｯﾄﾏｯﾌﾟ形式で保存されます。";
inline constexpr char BATCH_TEXT_FILE[] = "ﾃｷｽﾄﾌｧｲﾙ";
inline constexpr char BATCH_FILE_BUTTON[] = "ﾌｧｲﾙ...";
inline constexpr char BATCH_FOLDER[] = "出力ﾌｫﾙﾀﾞ";
inline constexpr char BATCH_FOLDER_BUTTON[] = "ﾌｫﾙﾀﾞ...";
inline constexpr char BATCH_REPLACE_NEWLINE[] = "「\\r\\n」を改行コード(CR/LF)に置き換える。";
// The window that shows the batch log.
inline constexpr char LOG_VIEWER_TITLE[] = "ログファイル";
inline constexpr char LOG_VIEWER_OPEN[] = "エディターで開く(&O)";
inline constexpr char LOG_VIEWER_CLOSE[] = "閉じる";
inline constexpr char LOG_VIEWER_UNREADABLE[] = "ログファイルを読み込めません。";
// %L1: the bytes read so far.
inline constexpr char BATCH_PROGRESS[] = "%L1 バイト読み込みました";

// The image download.
inline constexpr char DOWNLOAD_WORKING[] = "画像をダウンロードしています...";
// %L1 of %L2 bytes, or %L1 bytes when the size is unknown.
inline constexpr char DOWNLOAD_PROGRESS[] = "%L1 / %L2 バイト受信しました";
inline constexpr char DOWNLOAD_PROGRESS_UNSIZED[] = "%L1 バイト受信しました";
// The failure's first line; the reason's label and value follow on the next.
inline constexpr char DOWNLOAD_FAILED[] = "画像をダウンロードできませんでした。\n";
inline constexpr char DOWNLOAD_SERVER_STATUS[] = "サーバーの応答: ";
inline constexpr char DOWNLOAD_REDIRECT_LOOP[] = "転送が繰り返されました: ";
inline constexpr char DOWNLOAD_REDIRECT_REFUSED[] = "転送先のアドレスには接続しません: ";
inline constexpr char DOWNLOAD_CERTIFICATE[] = "サーバーの証明書: ";
// Around the limit in MiB, then the address.
inline constexpr char DOWNLOAD_TOO_LARGE[] = "ファイルが上限の ";
inline constexpr char DOWNLOAD_TOO_LARGE_END[] = " MiB を超えるため受信を中止しました: ";
// A transfer that failed before an answer (or during one): the address on the
// second line, then this label and the reason.
inline constexpr char DOWNLOAD_TRANSFER_ERROR[] = "通信エラー: ";
// %1: seconds.
inline constexpr char DOWNLOAD_STALLED[] = "サーバーから %1 秒間応答がありません";
inline constexpr char DOWNLOAD_NO_TEMP_FILE[] = "一時ファイルを作成できません";
// %1 of %2 bytes arrived before the connection closed.
inline constexpr char DOWNLOAD_CUT_SHORT[] = "%2 バイトのうち %1 バイトで接続が切れました";

// The settings sheet.
inline constexpr char SETUP_TITLE[] = "設定";
inline constexpr char SETUP_MENU_TAB[] = "ｺﾝﾃｷｽﾄﾒﾆｭｰ";
inline constexpr char SETUP_BITMAP_TAB[] = "ﾋﾞｯﾄﾏｯﾌﾟ";
inline constexpr char SETUP_MENU_INTRO[] = "IEの標準ｺﾝﾃｷｽﾄﾒﾆｭｰに追加する項目を選択してください。";
// The same where the entries are the Chromium and Firefox extension's.
inline constexpr char SETUP_MENU_INTRO_EXTENSION[] =
    "Chromium・Firefoxのｺﾝﾃｷｽﾄﾒﾆｭｰに\n追加する項目を選択してください。";
inline constexpr char SETUP_MENU_LINK[] = "MosaikonでURLを表示(&U)";
inline constexpr char SETUP_MENU_SELECTION[] = "Mosaikonで選択範囲を表示(&Q)";
inline constexpr char SETUP_MENU_IMAGE[] = "Mosaikonで画像のURLを表示";
inline constexpr char SETUP_BITMAP_INTRO[] = "ﾋﾞｯﾄﾏｯﾌﾟの保存ｻｲｽﾞを設定してください。";
inline constexpr char SETUP_BITMAP_SIZE[] = "ﾋﾞｯﾄﾏｯﾌﾟｻｲｽﾞ";
inline constexpr char SETUP_PIXELS[] = "ﾋﾟｸｾﾙ";
inline constexpr char SETUP_ARROW_KEYS[] = "[←][→]キーでｻｲｽﾞ変更可能です。";

// The dialogs' font as their templates name it, then its stand-ins.
inline constexpr const char* DIALOG_FONT_FAMILIES[] = {"ＭＳ Ｐゴシック", "MS PGothic", "Noto Sans CJK JP",
                                                       "Noto Sans JP"};
// Its size in points.
inline constexpr int DIALOG_FONT_POINTS = 9;

// The image export dialog.
inline constexpr char EXPORT_TITLE[] = "画像として書き出す";
// The formats' names in its list are their file dialog filters (image/PictureFormat.cpp).
inline constexpr char EXPORT_PIXELS_SUFFIX[] = " ピクセル";
inline constexpr char EXPORT_FORMAT[] = "形式(&F):";
inline constexpr char EXPORT_MODULE_SIZE[] = "1モジュールの大きさ(&M):";

inline constexpr char TEXT_INPUT_TITLE[] = "テキストの入力";
// The wizard item of the Windows release, which has no wizard.
inline constexpr char WIZARD_NOT_IN_RELEASE_TEXT[] =
    "QRコード作成ウィザードはWindows版には含まれていません。\n"
    "Linux版のMosaigenをお使いいただくか、「編集」メニューの「テキストを入力」をお使いください。";
// After the folder that another user holds: this start runs on its own.
inline constexpr char INSTANCE_UNAVAILABLE_TEXT[] =
    "\nこのフォルダは他のユーザーのものか安全でないため使用できません。\n"
    "後から起動したMosaikonのテキストは、このウィンドウには渡されません。";
// The same on Windows, after the instance's pipe that another user holds.
inline constexpr char INSTANCE_PIPE_UNAVAILABLE_TEXT[] =
    "\nこのパイプは他のユーザーのものか、ユーザーを確認できないため使用できません。\n"
    "後から起動したMosaikonのテキストは、このウィンドウには渡されません。";
inline constexpr char VERSION_TITLE[] = "ﾊﾞｰｼﾞｮﾝ情報";
inline constexpr char VERSION_LINE[] = "Mosaikon Version 1.11";
// The maker is this project, not a company.
inline constexpr char VERSION_MAKER_LINE[] = "Mosaikon Project 2026";
// Before the settings file's path, and the link's tool tip.
inline constexpr char VERSION_SETTINGS_FILE[] = "設定ファイル: ";
inline constexpr char VERSION_OPEN_FOLDER[] = "設定ファイルのフォルダを開く";

} // namespace mosaikon
