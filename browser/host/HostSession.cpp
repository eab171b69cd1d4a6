#include "browser/host/HostSession.h"

#include "app/browsermenu/BrowserExtension.h"
#include "platform/TextNotice.h"

#include <nlohmann/json.hpp>

namespace browserhost {
namespace {

using nlohmann::json;

std::string Error(std::string_view reason) { return json{{"error", reason}}.dump(); }

const mosaikon::browsermenu::BrowserMenuEntry* EntryNamed(const std::string& name) {
    for (const mosaikon::browsermenu::BrowserMenuEntry& entry : mosaikon::browsermenu::BROWSER_MENU_ENTRIES) {
        if (mosaikon::browsermenu::MessageName(entry) == name) return &entry;
    }
    return nullptr;
}

// An object with exactly these keys.
bool HasExactly(const json& message, std::initializer_list<const char*> keys) {
    if (message.size() != keys.size()) return false;
    for (const char* key : keys) {
        if (!message.contains(key)) return false;
    }
    return true;
}

} // namespace

bool IsOurExtension(int argc, const char* const* argv) {
    if (argc >= 2 && argv[1] == mosaikon::browsermenu::ChromiumExtensionOrigin()) return true;
    return argc >= 3 && argv[2] == mosaikon::browsermenu::FIREFOX_EXTENSION_ID;
}

std::string HostSession::TooLongAnswer() { return Error("message too long"); }

std::string HostSession::Answer(std::string_view body) const {
    if (!m_bTrustedCaller) return Error("not our extension");
    // Strict JSON: well-formed UTF-8, no comments, nothing after the value.
    // The parser takes a zero byte for the end of the input, so one is
    // refused first (JSON has none outside strings, and inside only escaped).
    if (body.find('\0') != std::string_view::npos) return Error("malformed message");
    const json message = json::parse(body, nullptr, false);
    if (message.is_discarded() || !message.is_object()) return Error("malformed message");
    const auto type = message.find("type");
    if (type == message.end() || !type->is_string()) return Error("malformed message");

    if (*type == "entries") {
        if (!HasExactly(message, {"type"})) return Error("malformed message");
        json entries = json::object();
        for (const mosaikon::browsermenu::BrowserMenuEntry& entry :
             mosaikon::browsermenu::BROWSER_MENU_ENTRIES)
            entries[std::string(mosaikon::browsermenu::MessageName(entry))] =
                mosaikon::browsermenu::IsBrowserMenuEntryPresent(entry, m_settings);
        return json{{"entries", entries}}.dump();
    }

    if (*type == "show") {
        if (!HasExactly(message, {"type", "entry", "text"}) || !message["entry"].is_string() ||
            !message["text"].is_string())
            return Error("malformed message");
        const mosaikon::browsermenu::BrowserMenuEntry* entry =
            EntryNamed(message["entry"].get<std::string>());
        if (!entry) return Error("unknown entry");
        if (!mosaikon::browsermenu::IsBrowserMenuEntryPresent(*entry, m_settings))
            return Error("entry is off");
        const std::string& text = message["text"].get_ref<const std::string&>();
        if (text.empty()) return Error("empty text");
        // A text ends at its first zero byte: one inside would show something else.
        if (text.find('\0') != std::string::npos) return Error("malformed message");
        // Texts are CP932 inside; one CP932 cannot hold stays UTF-8.
        if (!m_deliver(platform::TextFromUtf8(text))) return Error("Mosaikon did not answer");
        return json{{"shown", true}}.dump();
    }
    return Error("unknown message type");
}

} // namespace browserhost
