// A program the host starts on its own: without a shell and without
// arguments, its standard streams on the null device (ours are the browser's
// pipes), nothing else of ours inherited, and outliving us when the browser
// ends the host.
#pragma once

#include <cstdint>
#include <string>

namespace browserhost {

class DetachedProcess {
public:
    explicit DetachedProcess(const std::string& path);
    ~DetachedProcess();
    DetachedProcess(const DetachedProcess&) = delete;
    DetachedProcess& operator=(const DetachedProcess&) = delete;

    bool Started() const { return m_bStarted; }
    // Whether it has ended yet (it is collected then).
    bool HasEnded();

private:
    bool m_bStarted = false;
    bool m_bEnded = false;
    std::intptr_t m_id = 0; // the process id, or the process handle on Windows
};

} // namespace browserhost
