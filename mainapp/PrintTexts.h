// The texts of printing and of the label sheet (UTF-8).
#pragma once

namespace mosaikon {

inline constexpr char PRINT_TITLE[] = "印刷";
inline constexpr char PRINT_SIDE[] = "一辺の長さ(&L):";
inline constexpr char PRINT_MM_SUFFIX[] = " mm";
inline constexpr char PRINT_CAPTION[] = "テキストを下に印刷する(&T)";
inline constexpr char PRINT_PREVIEW[] = "プレビュー(&V)...";
inline constexpr char PRINT_PRINT[] = "印刷(&P)...";
inline constexpr char PRINT_TO_PDF[] = "PDFに保存";
inline constexpr char FILTER_PDF[] = "PDF 文書 (*.pdf)";
// The side asked for, with its caption, does not fit the paper.
inline constexpr char PRINT_DOES_NOT_FIT[] = "指定した大きさのQRコードは用紙に収まりません。";

// The batch dialog's output choice and the sheet's settings.
inline constexpr char SHEET_OUTPUT[] = "出力形式";
inline constexpr char SHEET_BMP_FILES[] = "ﾋﾞｯﾄﾏｯﾌﾟ(BMP)ﾌｧｲﾙ";
inline constexpr char SHEET_PDF[] = "PDFのラベルシート";
inline constexpr char SHEET_PAPER[] = "用紙(&Y):";
inline constexpr char SHEET_COLUMNS[] = "列(&C):";
inline constexpr char SHEET_ROWS[] = "行(&R):";
inline constexpr char SHEET_MARGIN[] = "余白(&M):";
inline constexpr char SHEET_GAP[] = "間隔(&K):";
inline constexpr char SHEET_SIDE[] = "一辺の長さ(&L):";
inline constexpr char SHEET_SIDE_FITTED[] = "自動";
inline constexpr char SHEET_CAPTION[] = "テキストを下に印刷する(&T)";
// The cells leave no room for the side asked for (or for any symbol).
inline constexpr char SHEET_DOES_NOT_FIT[] =
    "ラベルの枠にQRコードが収まりません。\n列・行・余白・間隔・一辺の長さを確認してください。";

} // namespace mosaikon
