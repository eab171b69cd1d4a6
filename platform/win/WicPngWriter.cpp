// PNG files on Windows, where Debian has no libpng for the cross build: the
// Windows Imaging Component's PNG encoder (part of every Windows, and of
// Wine), behind the same interface as the libpng writer and with the same
// picture: one bit per pixel, greyscale for black on white, else indexed with
// the two colours and their transparency, and the resolution when asked.
#include "image/PngWriter.h"

#include <algorithm>
#include <windows.h>
// wincodec.h needs windows.h before it.
#include <wincodec.h>

namespace image {
namespace {

// Releases a COM object when it goes out of scope.
template <typename T>
struct Com {
    T* p = nullptr;
    ~Com() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
    T** operator&() { return &p; }
};

// COM for this thread while the writer runs; a thread that has it already
// (in another apartment model) is used as it is.
struct ComScope {
    HRESULT result = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ~ComScope() {
        if (SUCCEEDED(result)) ::CoUninitialize();
    }
    bool Usable() const { return SUCCEEDED(result) || result == RPC_E_CHANGED_MODE; }
};

WICColor Argb(const Rgba& c) {
    return (static_cast<WICColor>(c.a) << 24) | (static_cast<WICColor>(c.r) << 16) |
           (static_cast<WICColor>(c.g) << 8) | c.b;
}

bool Fail(std::string* errorText, const char* what, HRESULT result) {
    if (errorText) {
        char code[16];
        std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(result));
        *errorText = std::string("the Windows Imaging Component failed to ") + what + " (0x" + code + ")";
    }
    return false;
}

bool Encode(const MonoImage& picture, const PictureStyle& style, std::vector<uint8_t>& file,
            std::string* errorText) {
    Com<IWICImagingFactory> factory;
    HRESULT hr = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return Fail(errorText, "start", hr);
    Com<IStream> stream;
    if (FAILED(hr = ::CreateStreamOnHGlobal(nullptr, TRUE, &stream)))
        return Fail(errorText, "make a stream", hr);
    Com<IWICBitmapEncoder> encoder;
    if (FAILED(hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) ||
        FAILED(hr = encoder->Initialize(stream.p, WICBitmapEncoderNoCache)))
        return Fail(errorText, "make a PNG encoder", hr);
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    if (FAILED(hr = encoder->CreateNewFrame(&frame, &options)) || FAILED(hr = frame->Initialize(options.p)))
        return Fail(errorText, "make a frame", hr);

    const int moduleSize = std::clamp(style.moduleSize, 1, MAX_MODULE_SIZE);
    const auto pixels = static_cast<UINT>(picture.Side() * moduleSize);
    if (FAILED(hr = frame->SetSize(pixels, pixels))) return Fail(errorText, "size the picture", hr);
    const bool grey = style.foreground == BLACK && style.background == WHITE;
    WICPixelFormatGUID format = grey ? GUID_WICPixelFormatBlackWhite : GUID_WICPixelFormat1bppIndexed;
    if (FAILED(hr = frame->SetPixelFormat(&format))) return Fail(errorText, "set the pixel format", hr);
    if (!IsEqualGUID(format, grey ? GUID_WICPixelFormatBlackWhite : GUID_WICPixelFormat1bppIndexed))
        return Fail(errorText, "keep one bit per pixel", E_NOTIMPL);
    if (!grey) {
        // Index 0 the background, 1 the ink.
        Com<IWICPalette> palette;
        WICColor colours[2] = {Argb(style.background), Argb(style.foreground)};
        if (FAILED(hr = factory->CreatePalette(&palette)) ||
            FAILED(hr = palette->InitializeCustom(colours, 2)) || FAILED(hr = frame->SetPalette(palette.p)))
            return Fail(errorText, "set the colours", hr);
    }
    if (style.dpi > 0 && FAILED(hr = frame->SetResolution(style.dpi, style.dpi)))
        return Fail(errorText, "set the resolution", hr);

    // A band of rows at a time: one module row repeated moduleSize times.
    const UINT stride = (pixels + 7) / 8;
    std::vector<BYTE> row(stride), band(static_cast<std::size_t>(stride) * static_cast<UINT>(moduleSize));
    for (int y = 0; y < picture.Side(); ++y) {
        PackBitRow(picture, y, moduleSize, !grey, row);
        for (int k = 0; k < moduleSize; ++k) std::copy(row.begin(), row.end(), band.begin() + k * stride);
        if (FAILED(hr = frame->WritePixels(static_cast<UINT>(moduleSize), stride,
                                           static_cast<UINT>(band.size()), band.data())))
            return Fail(errorText, "write the pixels", hr);
    }
    if (FAILED(hr = frame->Commit()) || FAILED(hr = encoder->Commit()))
        return Fail(errorText, "finish the file", hr);

    HGLOBAL memory = nullptr;
    if (FAILED(hr = ::GetHGlobalFromStream(stream.p, &memory))) return Fail(errorText, "read the file", hr);
    STATSTG status = {};
    if (FAILED(hr = stream->Stat(&status, STATFLAG_NONAME))) return Fail(errorText, "read the file", hr);
    const auto* bytes = static_cast<const uint8_t*>(::GlobalLock(memory));
    if (!bytes) return Fail(errorText, "read the file", E_OUTOFMEMORY);
    file.assign(bytes, bytes + status.cbSize.QuadPart);
    ::GlobalUnlock(memory);
    return true;
}

} // namespace

std::vector<uint8_t> BuildPng(const MonoImage& picture, const PictureStyle& style, std::string* errorText) {
    std::vector<uint8_t> file;
    if (picture.Empty()) {
        if (errorText) *errorText = "no picture";
        return file;
    }
    const ComScope com;
    if (!com.Usable()) {
        Fail(errorText, "start", com.result);
        return file;
    }
    if (!Encode(picture, style, file, errorText)) file.clear();
    return file;
}

} // namespace image
