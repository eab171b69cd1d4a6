// A dialog template built in memory (the DLGTEMPLATEEX layout), so that the
// dialogs take their texts from the program's one list of texts instead of a
// resource script that would hold a second copy of them.
#pragma once

#include "app/MosaikonTexts.h"

#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace mosaikon::win {

class DialogTemplate {
public:
    // Positions and sizes are dialog units; texts are UTF-8.
    DialogTemplate(DWORD style, short width, short height, std::string_view caption);

    // The predefined classes by their atoms.
    static constexpr WORD BUTTON = 0x0080;
    static constexpr WORD EDIT = 0x0081;
    static constexpr WORD STATIC = 0x0082;

    void Add(WORD atom, DWORD style, short x, short y, short width, short height, int id,
             std::string_view text = {});
    // A control of a registered class (a common control) by its name.
    void Add(const wchar_t* className, DWORD style, short x, short y, short width, short height, int id,
             std::string_view text = {});

    // For DialogBoxIndirectParamW and property pages; valid while this lives.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    void Word(WORD w) { m_words.push_back(w); }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Text(std::string_view utf8);
    void AlignToDword() {
        if (m_words.size() % 2) Word(0);
    }
    void Item(DWORD style, short x, short y, short width, short height, int id);

    std::vector<WORD> m_words;
    std::size_t m_nCountAt = 0; // where the number of items is kept
};

// Widens the labels and check boxes of a dialog whose texts are wider in the
// font the system gave than the template's units allow (a stand-in for the
// dialog font), as far as the dialog reaches, so no text is cut off.
void FitControlsToTexts(HWND dialog);

} // namespace mosaikon::win
