// The wizard's fixed texts (UTF-8 for the desktop) and page names.
#pragma once

#include "payload/PayloadTexts.h"

namespace wizard {

inline constexpr char PROGRAM_NAME[] = "Mosaigen";
// What assistive technology calls the status bar.
inline constexpr char STATUS_BAR_NAME[] = "ステータスバー";
inline constexpr char FRAME_TITLE[] = "QRコード作成ウィザード";
// The publisher's notice, shown as the status bar's idle text.
inline constexpr char PUBLISHER_NOTICE[] = "Mosaigen \u2014 Mosaikon QRコード作成ウィザード";

inline constexpr char MSG_CHOOSE_KIND[] = "QRコードの種類を選択してください。";
inline constexpr char MSG_CHOOSE_CARRIER[] = "ターゲットとするキャリアを選択してください。";
// The payload library says why an empty free text makes no payload.
inline constexpr const char* MSG_EMPTY_FREE_TEXT = payload::EMPTY_FREE_TEXT_MESSAGE_UTF8.data();
inline constexpr char MSG_SIZE_RANGE[] = "QRコードのサイズは1ピクセルから300ピクセルの間で設定してください。";
// A payload too long for any symbol.
inline constexpr char MSG_TOO_LONG[] = "入力された内容が長すぎるため、QRコードを作成できません。";

// The copy to the chosen file failed; the reason follows on the next line.
inline constexpr char MSG_SAVE_FAILED[] = "ファイルの保存に失敗しました。";
// The preview window shown when the desktop has no program for BMP files.
inline constexpr char PREVIEW_TITLE[] = "QRコードのプレビュー";
inline constexpr char PREVIEW_CLOSE[] = "閉じる";
inline constexpr char PREVIEW_UNREADABLE[] = "ビットマップを読み込めません。";

inline constexpr char FILTER_BITMAP[] = "モノクロ ビットマップ (*.bmp)";
// The name the save dialog offers.
inline constexpr char SUGGESTED_BITMAP_NAME[] = "qrcode.bmp";

inline constexpr char PAGE_KIND[] = "i.html";
inline constexpr char PAGE_ADDRESS_CARRIER[] = "i_a.html";
inline constexpr char PAGE_MAIL_CARRIER[] = "i_m.html";
inline constexpr char PAGE_ADDRESS_INPUT[] = "i_a_i.html";
inline constexpr char PAGE_MAIL_INPUT[] = "i_m_i.html";
inline constexpr char PAGE_FREE_INPUT[] = "i_f_i.html";
inline constexpr char PAGE_BOOKMARK_INPUT[] = "i_b_i.html";
inline constexpr char PAGE_SIZE[] = "i_size.html";
inline constexpr char PAGE_PREVIEW[] = "i_preview.html";
inline constexpr char PAGE_SAVE[] = "i_save.html";

// The window's outer size.
inline constexpr int FRAME_WIDTH = 529;
inline constexpr int FRAME_HEIGHT = 342;

// The wizard asks for one pixel at least; the upper end is the settings' one.
inline constexpr int MIN_BITMAP_SIZE = 1;

} // namespace wizard
