// Dialog templates built in memory, in dialog units, with the suite's dialog
// font: the dialogs take their texts from the shared constants instead of a
// resource script that would hold a second copy of them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace mosaikon::win {

// The predefined control classes a template names by number.
enum class ControlClass : WORD { Button = 0x0080, Edit = 0x0081, Static = 0x0082, ComboBox = 0x0085 };

class CDialogTemplate {
public:
    // A modal dialog with caption and system menu, in the dialog font.
    CDialogTemplate(const std::string& title, short width, short height);
    void Add(ControlClass kind, const std::string& text, int id, short x, short y, short width, short height,
             DWORD style);
    // A control of a registered class by name (an up-down control).
    void Add(const wchar_t* className, const std::string& text, int id, short x, short y, short width,
             short height, DWORD style);
    // Runs the dialog modally; the procedure gets parameter as WM_INITDIALOG's lParam.
    INT_PTR Run(HWND owner, DLGPROC procedure, LPARAM parameter) const;

private:
    void Align();
    void Word(WORD value);
    void Text(const std::wstring& text);
    void AddItem(const std::wstring& className, WORD atom, const std::string& text, int id, short x, short y,
                 short width, short height, DWORD style);

    std::vector<WORD> m_data;
    WORD m_nItems = 0;
};

// The suite's dialog font at 9 point for the window's resolution.
HFONT CreateDialogFont(HWND window);

} // namespace mosaikon::win
