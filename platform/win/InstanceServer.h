// One running Mosaikon per user on Windows, and the road by which a later
// start (or the browser's host) hands its text to it.
//
// The first start creates the instance's named pipe (InstanceChannel.h:
// PipeName) as its first and only instance; a security descriptor admits the
// user alone, and a client or listener of another user is refused. A later
// start finds the pipe taken, sends its text as the framed message of
// InstanceChannel.h and waits for the acknowledgement.
//
// Use: create the main window (hidden is enough), then Acquire with it. On
// Primary, every message that arrives is posted to that window as
// notifyMessage (wParam and lParam 0); the window's handler calls Take() and
// shows what it returns. A text is answered ACK_DELIVERED once Take() has
// returned it, ACK_QUEUED when the window has not taken it within
// DELIVERY_WAIT_MS (it stays queued for the next Take()). Destroy the object
// when the window closes: later starts then retry and take over.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::win {

class InstanceServer {
public:
    // Role of this start: Primary (we serve), Secondary (text handed to the running one), Unavailable
    enum class Role { Primary, Secondary, Unavailable };

    InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Takes the instance name or hands text over (when another runs). Texts that arrive are posted to
    // notifyWindow as message notifyMessage; Take() then returns them on the UI thread.
    // keptAsUtf8: text is UTF-8 that CP932 could not hold. Secondary also
    // when the running one did not answer within ACQUIRE_TIMEOUT_MS (the text
    // is lost; this start ends as a hand-over would). Unavailable: the pipe is
    // another user's, or the user's SID cannot be read: there is no channel,
    // and the caller runs on its own and says so. Call once; later calls
    // return the first answer.
    Role Acquire(const std::string& text, bool keptAsUtf8, HWND notifyWindow, UINT notifyMessage);

    // What arrived since the last call, in arrival order. Each one asks that
    // the window be restored when minimised and brought to the front (the
    // sender has allowed it the foreground); an empty text asks only that.
    struct Received {
        std::string text;
        bool keptAsUtf8;
    };
    std::vector<Received> Take();

    ~InstanceServer();

    // How long Acquire tries to hand over to an instance that is starting or closing.
    static constexpr int ACQUIRE_TIMEOUT_MS = 5000;
    // A client that has not sent a whole message by then is dropped.
    static constexpr int CLIENT_TIMEOUT_MS = 2000;
    // How long the answer waits for the window to take the text.
    static constexpr int DELIVERY_WAIT_MS = 1000;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    bool m_bAcquired = false;
    Role m_role = Role::Unavailable;
};

} // namespace platform::win
