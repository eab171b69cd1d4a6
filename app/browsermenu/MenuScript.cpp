// The three script pages. The browser loads the page that the entry's key
// names and runs its VBScript, which finds the link, selection or image under
// the pointer through external.menuArguments and starts Mosaikon with it
// through WScript.Shell's Run.
//
// Run takes one command line. The page's text (a selection can hold anything,
// quotes included) is therefore passed through QuoteArgument, which makes it
// exactly one argument by the usual Windows rules: each double quote gets a
// backslash, backslashes before a quote or the end are doubled, and the
// argument is closed with a quote. Without it, a quote in the text would end
// the argument and let the page add arguments of its own (the Qt runtime reads
// options such as -platformpluginpath from the command line).

#include "app/browsermenu/BrowserMenu.h"

#include <span>

namespace mosaikon::browsermenu {
namespace {

struct ScriptLine {
    int tabs;
    std::string_view text;
    bool startLine = false; // the line that starts the program, made of three pieces
};

constexpr ScriptLine START_LINE{0, {}, true};

constexpr std::string_view START_PIECE_1 = R"vbs(WshShell.Run(chr(&H22) & ")vbs";
constexpr std::string_view START_PIECE_3_URL = R"vbs(" & chr(&H22) & " " & QuoteArgument(url)))vbs";
constexpr std::string_view START_PIECE_3_SELECTION =
    R"vbs(" & chr(&H22) & " " & QuoteArgument(sText.Text)))vbs";

constexpr ScriptLine LINK_LINES[] = {
    {0, R"vbs(<SCRIPT language="VBScript" defer>)vbs"},
    {0, ""},
    {0, "Dim evt"},
    {0, "Dim elm"},
    {0, "Dim url"},
    {0, "Dim WshShell"},
    {0, ""},
    {0, "Set evt = external.menuArguments.event"},
    {0, "Set elm = external.menuArguments.document.elementFromPoint(evt.clientX, evt.clientY)"},
    {0, R"vbs(Do Until TypeName(elm) = "HTMLAnchorElement")vbs"},
    {1, "Set elm = elm.parentElement"},
    {0, "Loop"},
    {0, "url = elm.href"},
    {0, ""},
    {0, R"vbs(Set WshShell = CreateObject("WScript.Shell"))vbs"},
    {0, ""},
    START_LINE,
};

constexpr ScriptLine SELECTION_LINES[] = {
    {0, R"vbs(<SCRIPT language="VBScript" defer>)vbs"},
    {0, ""},
    {0, "Dim sText"},
    {0, "Dim WshShell"},
    {0, ""},
    {0, "Set sText = external.menuArguments.document.selection.createRange()"},
    {0, ""},
    {0, R"vbs(Set WshShell = CreateObject("WScript.Shell"))vbs"},
    START_LINE,
};

constexpr ScriptLine IMAGE_LINES[] = {
    {0, R"vbs(<SCRIPT language="VBScript" defer>)vbs"},
    {0, ""},
    {0, "Dim evt"},
    {0, "Dim elm"},
    {0, "Dim elm2"},
    {0, "Dim url"},
    {0, "Dim WshShell"},
    {0, ""},
    {0, "Set evt = external.menuArguments.event"},
    {0, "Set elm = external.menuArguments.document.elementFromPoint(evt.clientX, evt.clientY)"},
    {0, ""},
    {0, "Set elm2 = elm"},
    {0, R"vbs(Do Until TypeName(elm2) = "HTMLImageElement")vbs"},
    {1, "Set elm2 = elm2.parentElement"},
    {1, R"vbs(If TypeName(elm2) = "Nothing" Then)vbs"},
    {2, "url = elm.href"},
    {2, "Exit Do"},
    {1, "End If"},
    {0, "Loop"},
    {0, ""},
    {0, R"vbs(Set WshShell = CreateObject("WScript.Shell"))vbs"},
    START_LINE,
};

// Shared by the three pages, after the start line (VBScript knows a block's
// procedures before its first statement runs).
constexpr ScriptLine QUOTE_ARGUMENT_LINES[] = {
    {0, ""},
    {0, "' The text as one command-line argument, whatever quotes and backslashes it holds."},
    {0, "Function QuoteArgument(ByVal s)"},
    {1, "Dim re"},
    {1, R"vbs(s = "" & s)vbs"},
    {1, "Set re = New RegExp"},
    {1, "re.Global = True"},
    {1, R"vbs(re.Pattern = "(\\*)""")vbs"},
    {1, R"vbs(s = re.Replace(s, "$1$1\"""))vbs"},
    {1, R"vbs(re.Pattern = "(\\+)$")vbs"},
    {1, R"vbs(s = re.Replace(s, "$1$1"))vbs"},
    {1, "QuoteArgument = chr(&H22) & s & chr(&H22)"},
    {0, "End Function"},
};

constexpr ScriptLine END_LINE{0, "</SCRIPT>"};

std::span<const ScriptLine> LinesOf(BrowserMenuKind kind) {
    switch (kind) {
    case BrowserMenuKind::Link: return LINK_LINES;
    case BrowserMenuKind::Selection: return SELECTION_LINES;
    case BrowserMenuKind::Image: break;
    }
    return IMAGE_LINES;
}

// The body of a VBScript string literal holding text: quotes doubled, and the
// control characters a literal cannot hold spliced in with chr(). A Windows
// path has neither; other systems' paths may.
std::string VbsLiteralBody(std::string_view text) {
    std::string body;
    body.reserve(text.size());
    for (const char c : text) {
        if (c == '"') {
            body += "\"\"";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            body += "\" & chr(" + std::to_string(static_cast<unsigned char>(c)) + ") & \"";
        } else {
            body += c;
        }
    }
    return body;
}

void AppendLine(std::string& page, const ScriptLine& line, BrowserMenuKind kind,
                std::string_view executablePathCp932) {
    page.append(static_cast<std::size_t>(line.tabs), '\t');
    if (line.startLine) {
        page += START_PIECE_1;
        page += VbsLiteralBody(executablePathCp932);
        page += kind == BrowserMenuKind::Selection ? START_PIECE_3_SELECTION : START_PIECE_3_URL;
    } else {
        page += line.text;
    }
    page += '\n';
}

} // namespace

std::string MenuScriptText(const BrowserMenuEntry& entry, std::string_view executablePathCp932) {
    std::string page;
    for (const ScriptLine& line : LinesOf(entry.kind))
        AppendLine(page, line, entry.kind, executablePathCp932);
    for (const ScriptLine& line : QUOTE_ARGUMENT_LINES)
        AppendLine(page, line, entry.kind, executablePathCp932);
    AppendLine(page, END_LINE, entry.kind, executablePathCp932);
    return page;
}

} // namespace mosaikon::browsermenu
