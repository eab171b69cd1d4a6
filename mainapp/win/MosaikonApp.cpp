#include "mainapp/win/MosaikonApp.h"

#include "app/MosaikonTexts.h"
#include "platform/InstanceChannel.h"
#include "platform/win/CommandLine.h"
#include "platform/win/WideText.h"

#include <commctrl.h>
#include <ole2.h>

namespace mosaikon::win {

CMosaikonApp::CMosaikonApp() : m_settings(platform::SettingsFilePath()) {}

CMosaikonApp::~CMosaikonApp() = default;

platform::KeptText CMosaikonApp::CommandLineText() {
    const std::vector<std::string> arguments = platform::win::CommandLineArguments();
    if (arguments.size() < 2) return {};
    return platform::TextFromNative(arguments[1]);
}

CMainFrame* CMosaikonApp::InitInstance(const platform::KeptText& text) {
    // Sibling programs and relative paths are found beside the executable; a
    // settings file named relative to where we were started stays that one.
    platform::AnchorSettingsPath();
    m_settings = platform::ProfileSettings(platform::SettingsFilePath());
    const std::string directory = platform::ExecutableDirectory();
    if (!directory.empty()) ::SetCurrentDirectoryW(platform::win::WidePath(directory).c_str());

    auto frame = std::make_unique<CMainFrame>(m_desktop, m_settings);
    if (!frame->Create(settings::ReadWindowRect(m_settings))) return nullptr;
    // the window exists, hidden, before texts of later starts can arrive
    const auto role = m_instance.Acquire(text.bytes, text.keptAsUtf8, frame->Hwnd(), WM_INSTANCE_TEXTS);
    if (role == platform::win::InstanceServer::Role::Secondary) {
        frame->DiscardUnshown(); // handed over: end without a window
        return nullptr;
    }
    if (role == platform::win::InstanceServer::Role::Primary) frame->SetInstanceServer(&m_instance);
    m_desktop.SetOwner(frame->Hwnd());
    frame->ShowText(text.bytes, text.keptAsUtf8); // nothing for the empty text
    frame->ShowSymbol(text.bytes, text.keptAsUtf8); // defines the symbol state in every case
    ::ShowWindow(frame->Hwnd(), SW_SHOWNORMAL);
    ::UpdateWindow(frame->Hwnd());
    ::SetPropW(frame->Hwnd(), WINDOW_MARK, reinterpret_cast<HANDLE>(1));
    if (role == platform::win::InstanceServer::Role::Unavailable)
        m_desktop.ShowMessage(platform::instance::PipeName(platform::instance::InstanceName()) +
                                  INSTANCE_PIPE_UNAVAILABLE_TEXT,
                              platform::MessageIcon::Warning);
    m_pMainFrame = std::move(frame);
    return m_pMainFrame.get();
}

int CMosaikonApp::Run() {
    // the shell's dialogs and the imaging component want COM on this thread
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // drag and drop needs OLE on top
    const HRESULT ole = ::OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES |
                                                       ICC_BAR_CLASSES | ICC_WIN95_CLASSES |
                                                       ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);

    const platform::KeptText text = CommandLineText();
    int code = 0;
    if (CMainFrame* frame = InitInstance(text)) {
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (frame->Hwnd() && ::TranslateAcceleratorW(frame->Hwnd(), frame->Accelerators(), &message))
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
            // the lock panes follow the keys, whichever pane has the focus
            if (message.message == WM_KEYUP || message.message == WM_SYSKEYUP) frame->UpdateLockIndicators();
        }
        code = static_cast<int>(message.wParam);
        if (const std::string notice = m_settings.TakeRefusalNotice(); !notice.empty()) {
            m_desktop.SetOwner(nullptr);
            m_desktop.ShowMessage(notice, platform::MessageIcon::Warning);
        }
    }
    m_pMainFrame.reset();
    if (SUCCEEDED(ole)) ::OleUninitialize();
    if (SUCCEEDED(com)) ::CoUninitialize();
    return code;
}

} // namespace mosaikon::win
