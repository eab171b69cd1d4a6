#include "mainapp/win/DialogTemplate.h"

#include "app/MosaikonTexts.h"
#include "platform/win/WideText.h"

#include <cstring>

namespace mosaikon::win {

using platform::win::Wide;

namespace {
constexpr WORD DIALOG_POINT_SIZE = 9;
} // namespace

HFONT CreateDialogFont(HWND window) {
    HDC dc = ::GetDC(window);
    const int height = -::MulDiv(DIALOG_POINT_SIZE, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(window, dc);
    return ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, Wide(DIALOG_FONT_FAMILIES[0]).c_str());
}

CDialogTemplate::CDialogTemplate(const std::string& title, short width, short height) {
    DLGTEMPLATE header{};
    header.style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    header.cx = width;
    header.cy = height;
    m_data.resize(sizeof header / sizeof(WORD));
    std::memcpy(m_data.data(), &header, sizeof header);
    Word(0); // no menu
    Word(0); // the dialog class
    Text(Wide(title));
    Word(DIALOG_POINT_SIZE);
    Text(Wide(DIALOG_FONT_FAMILIES[0]));
}

void CDialogTemplate::Align() {
    if (m_data.size() % 2) m_data.push_back(0); // items start on a DWORD
}

void CDialogTemplate::Word(WORD value) { m_data.push_back(value); }

void CDialogTemplate::Text(const std::wstring& text) {
    for (wchar_t c : text) m_data.push_back(static_cast<WORD>(c));
    m_data.push_back(0);
}

void CDialogTemplate::AddItem(const std::wstring& className, WORD atom, const std::string& text, int id,
                              short x, short y, short width, short height, DWORD style) {
    Align();
    DLGITEMTEMPLATE item{};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = width;
    item.cy = height;
    item.id = static_cast<WORD>(id);
    const size_t at = m_data.size();
    m_data.resize(at + sizeof item / sizeof(WORD));
    std::memcpy(m_data.data() + at, &item, sizeof item);
    if (className.empty()) {
        Word(0xFFFF);
        Word(atom);
    } else {
        Text(className);
    }
    Text(Wide(text));
    Word(0); // no creation data
    ++m_nItems;
    reinterpret_cast<DLGTEMPLATE*>(m_data.data())->cdit = m_nItems;
}

void CDialogTemplate::Add(ControlClass kind, const std::string& text, int id, short x, short y, short width,
                          short height, DWORD style) {
    AddItem({}, static_cast<WORD>(kind), text, id, x, y, width, height, style);
}

void CDialogTemplate::Add(const wchar_t* className, const std::string& text, int id, short x, short y,
                          short width, short height, DWORD style) {
    AddItem(className, 0, text, id, x, y, width, height, style);
}

INT_PTR CDialogTemplate::Run(HWND owner, DLGPROC procedure, LPARAM parameter) const {
    return ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr),
                                     reinterpret_cast<const DLGTEMPLATE*>(m_data.data()), owner, procedure,
                                     parameter);
}

} // namespace mosaikon::win
