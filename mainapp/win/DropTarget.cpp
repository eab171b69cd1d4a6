/*
 * Takes a drag from OLE and hands its text, or the reason there is none, to a callback. DragEnter
 * checks only which formats are on offer and keeps the answer for DragOver, which gets no data
 * object; Drop then reads the data through TextOfDataObject, files before plain text.
 */
#include "mainapp/win/DropTarget.h"

#include "platform/win/WideText.h"

#include <shellapi.h>

namespace mosaikon::win {

namespace {

FORMATETC Format(CLIPFORMAT format) { return {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

bool MayCarryText(IDataObject* data) {
    FORMATETC files = Format(CF_HDROP);
    FORMATETC text = Format(CF_UNICODETEXT);
    return data && (data->QueryGetData(&files) == S_OK || data->QueryGetData(&text) == S_OK);
}

} // namespace

platform::DroppedText TextOfDataObject(IDataObject* data) {
    FORMATETC files = Format(CF_HDROP);
    STGMEDIUM medium{};
    if (data->GetData(&files, &medium) == S_OK) {
        // the block itself is the drop handle
        auto drop = static_cast<HDROP>(medium.hGlobal);
        platform::DroppedText result{std::nullopt, platform::NO_TEXT_DROPPED_TEXT};
        if (drop) {
            // This index asks for the number of files instead of a name.
            const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            if (count > 1) {
                result = {std::nullopt, platform::ONE_FILE_ONLY_TEXT};
            } else if (count == 1) {
                // The length comes without the terminator, so one more is reserved and the second
                // call's count cuts it off again.
                std::wstring path(::DragQueryFileW(drop, 0, nullptr, 0) + 1u, L'\0');
                path.resize(::DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
                result = platform::TextOfDroppedFile(platform::win::Utf8(path));
            }
        }
        ::ReleaseStgMedium(&medium);
        // A drop that carries files ends here, even when it gave no text; the text format is not
        // tried after it.
        return result;
    }
    FORMATETC text = Format(CF_UNICODETEXT);
    if (data->GetData(&text, &medium) == S_OK) {
        platform::DroppedText result{std::nullopt, platform::NO_TEXT_DROPPED_TEXT};
        if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(medium.hGlobal))) {
            // within the block, even when the terminator is missing
            const size_t room = ::GlobalSize(medium.hGlobal) / sizeof(wchar_t);
            const std::wstring_view shown(wide, wcsnlen(wide, room));
            result = {platform::TextFromUtf8(platform::win::Utf8(shown)), {}};
            ::GlobalUnlock(medium.hGlobal);
        }
        ::ReleaseStgMedium(&medium);
        return result;
    }
    return {std::nullopt, platform::NO_TEXT_DROPPED_TEXT};
}

HRESULT CDropTarget::QueryInterface(REFIID iid, void** object) {
    if (iid == IID_IUnknown || iid == IID_IDropTarget) {
        *object = static_cast<IDropTarget*>(this);
        // The caller receives a reference of its own and must release it.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CDropTarget::Release() {
    // The count starts at 1 for the creator. It is copied because the member is gone after the
    // delete.
    const ULONG left = --m_nReferences;
    if (left == 0) delete this;
    return left;
}

HRESULT CDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    m_bAccepts = MayCarryText(data);
    *effect = m_bAccepts ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT CDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
    *effect = m_bAccepts ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT CDropTarget::DragLeave() {
    m_bAccepts = false;
    return S_OK;
}

HRESULT CDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    const platform::DroppedText dropped = TextOfDataObject(data);
    *effect = dropped.text ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    m_bAccepts = false;
    // Called for a failed drop too, so the receiver has to check whether text is set.
    m_receive(dropped);
    return S_OK;
}

} // namespace mosaikon::win
