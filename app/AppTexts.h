// The application core's messages (UTF-8 for the desktop): the symbol state's and
// the batch run's.
#pragma once

#include <string>

namespace app {

// Shown when a BMP file cannot be created.
inline constexpr char FILE_OPEN_ERROR_TEXT[] = "ファイルオープンエラー";
// The same with the file and the reason (which names what failed) below it.
// The reasons of the file helpers name the file already; it is named once.
inline std::string FileOpenErrorText(const std::string& path, const std::string& reason) {
    if (reason.find(path) != std::string::npos) return std::string(FILE_OPEN_ERROR_TEXT) + "\n" + reason;
    std::string text = std::string(FILE_OPEN_ERROR_TEXT) + "\n" + path;
    if (!reason.empty()) text += "\n" + reason;
    return text;
}

// A size too small for the symbol to be read: the text, the smallest size
// that works, then the request.
inline constexpr char TOO_SMALL_SIZE_TEXT[] = "サイズが小さすぎるため、このQRコードは読み取れません。\n";
inline constexpr char TOO_SMALL_SIZE_REQUEST[] = "ピクセル以上のサイズを設定してください。";

// After the name of the missing text file or output folder.
inline constexpr char FILE_NOT_FOUND_TEXT[] =
    "\nファイルが見つかりません。\n指定したファイル名が正しいかどうか確認してください。";
inline constexpr char FOLDER_NOT_FOUND_TEXT[] =
    "\nディレクトリが見つかりません。\n指定したディレクトリ名が正しいかどうか確認してください。";

inline constexpr char FINISHED_TEXT[] = "QRｺｰﾄﾞの生成が終了しました。";
// The first line of the batch log (written in CP932).
inline constexpr char LOG_HEADING[] = "以下の行のQRコードを生成しませんでした。";
// After the log file's path, and the question that may follow on the next line.
inline constexpr char LOG_SAVED_TEXT[] = "にログファイルを保存しました。";
inline constexpr char SHOW_LOG_QUESTION[] = "ログファイルを表示しますか？";

// The progress caption around the file name being written.
inline constexpr char BATCH_CAPTION_BEGIN[] = "QRｺｰﾄﾞ一括生成【";
inline constexpr char BATCH_CAPTION_END[] = "】出力中";

// After the text file's name: it became shorter while it was read.
inline constexpr char INPUT_CUT_TEXT[] =
    "\nテキストファイルが読み込み中に短くなりました。\n途中で切れた最後の行は生成しませんでした。";

// A stopped batch: the text, then the lines read and the files written.
inline constexpr char STOPPED_TEXT[] = "QRｺｰﾄﾞの生成を中止しました。\n";
inline constexpr char STOPPED_LINES[] = "行を処理し、";
inline constexpr char STOPPED_FILES[] = "個のファイルを出力しました。";

} // namespace app
