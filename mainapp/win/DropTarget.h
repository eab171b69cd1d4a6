// Text and text files dropped onto the main window (OLE drag and drop, which
// carries text as well as files).
#pragma once

#include "platform/DroppedFile.h"

#include <ole2.h>
#include <windows.h>

#include <functional>

namespace mosaikon::win {

// What a drop's data object gives: one file's text, or dropped text as a
// paste takes it, or why nothing was taken.
platform::DroppedText TextOfDataObject(IDataObject* data);

class CDropTarget : public IDropTarget {
public:
    using Receive = std::function<void(const platform::DroppedText&)>;
    explicit CDropTarget(Receive receive) : m_receive(std::move(receive)) {}
    virtual ~CDropTarget() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_nReferences; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

private:
    Receive m_receive;
    ULONG m_nReferences = 1;
    bool m_bAccepts = false;
};

} // namespace mosaikon::win
