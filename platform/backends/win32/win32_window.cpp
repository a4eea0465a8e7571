#include "win32_window.h"

#include <windows.h>

#include <cassert>

#include "palette.h"
#include "win32_keymap.h"
#include "window_scale.h"

namespace {

constexpr wchar_t kClassName[] = L"MorvenbekViewer";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // no resizing

// The system's characters are Windows-1252 whatever the ANSI code page of the machine is.
std::wstring WideFrom1252(std::string_view text) {
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(1252, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(1252, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (backend) {
        const long long handled = backend->handleMessage(message, wParam, lParam);
        if (handled >= 0) return LRESULT(handled);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterWindowClass(std::string& why) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    windowClass.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));     // the application icon
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return true;
    why = "the window class cannot be registered (error " + std::to_string(GetLastError()) + ")";
    return false;
}

KeyModifiers HeldModifiers() {
    return {GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
}

// The picture as an 8-bit top-down bitmap. The palette is repeated over all 256 entries, so
// only the low four bits of a pixel count, as everywhere the picture is shown.
struct PaletteBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

const BITMAPINFO& PictureFormat() {
    static const PaletteBitmapInfo format = [] {
        PaletteBitmapInfo info{};
        info.header.biSize = sizeof info.header;
        info.header.biWidth = PaletteImage::kWidth;
        info.header.biHeight = -PaletteImage::kHeight;  // negative: the first row is the top
        info.header.biPlanes = 1;
        info.header.biBitCount = 8;
        info.header.biCompression = BI_RGB;
        info.header.biClrUsed = 256;
        for (int i = 0; i < 256; ++i) {
            const Rgb& c = kPalette[std::size_t(i % 16)];
            info.colours[i] = RGBQUAD{c.b, c.g, c.r, 0};
        }
        return info;
    }();
    return *reinterpret_cast<const BITMAPINFO*>(&format);
}

}  // namespace

Win32Backend::~Win32Backend() { close(); }

bool Win32Backend::open(std::string_view caption, std::string& why) {
    if (window_) return true;
    if (!RegisterWindowClass(why)) return false;
    // One window pixel is one picture pixel also on a display scaled for high density.
    SetProcessDPIAware();
    const int width = PaletteImage::kWidth * scale_, height = PaletteImage::kHeight * scale_;
    RECT frame{0, 0, width, height};
    // The client area, not the frame, is centred on the screen.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    OffsetRect(&frame, left, top);
    AdjustWindowRect(&frame, kStyle, FALSE);
    window_ = CreateWindowExW(0, kClassName, WideFrom1252(caption).c_str(), kStyle, frame.left, frame.top,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    if (!window_) {
        why = "no window (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    static const PaletteImage black;  // shown until the first key wait shows the real picture
    shown_ = &black;
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    UpdateWindow(window_);
    return true;
}

void Win32Backend::close() {
    if (!window_) return;
    HWND window = window_;
    window_ = nullptr;
    shown_ = nullptr;
    arrived_.clear();
    pressed_.reset();
    DestroyWindow(window);
    // The window's end reaches the display now, before an error box appears.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

void Win32Backend::present(const PaletteImage& image) {
    if (!window_) return;
    shown_ = &image;
    HDC device = GetDC(window_);
    if (!device) return;
    show(device, image);
    ReleaseDC(window_, device);
    GdiFlush();
}

void Win32Backend::paint() {
    PAINTSTRUCT paint;
    HDC device = BeginPaint(window_, &paint);
    if (device && shown_) show(device, *shown_);
    EndPaint(window_, &paint);
}

void Win32Backend::show(HDC device, const PaletteImage& image) const {
    constexpr int w = PaletteImage::kWidth, h = PaletteImage::kHeight;
    if (scale_ == 1) {
        SetDIBitsToDevice(device, 0, 0, w, h, 0, 0, 0, h, image.data(), &PictureFormat(), DIB_RGB_COLORS);
        return;
    }
    // Whole pixels only: each picture pixel becomes a square, never a blend of neighbours.
    SetStretchBltMode(device, COLORONCOLOR);
    StretchDIBits(device, 0, 0, w * scale_, h * scale_, 0, 0, w, h, image.data(), &PictureFormat(),
                  DIB_RGB_COLORS, SRCCOPY);
}

long long Win32Backend::handleMessage(unsigned message, unsigned long long wParam, long long lParam) {
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the picture covers every pixel
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Alt+F4 is one of the table's keys: it gives the close request itself, and no
            // second one through WM_CLOSE. F10 and Alt would otherwise open the window menu.
            if (const auto key = KeyFromVirtualKey(unsigned(wParam), HeldModifiers())) arrived_.push_back(*key);
            return 0;
        case WM_SYSKEYUP:
            return 0;
        case WM_CHAR:
        case WM_SYSCHAR:
            if (const auto key = KeyFromCharacter(char16_t(wParam))) arrived_.push_back(*key);
            return 0;
        case WM_CLOSE:  // the close box: a key, and the window stays
            arrived_.push_back(keys::Close);
            return 0;
        case WM_LBUTTONDOWN: {
            // The client area is the picture at its scale; a press counts only before any key,
            // which would have ended the wait first.
            const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
            if (!pressed_ && arrived_.empty()) pressed_ = PicturePointAt(PictureFit{scale_, 0, 0}, x, y);
            return 0;
        }
        default:
            return -1;
    }
}

void Win32Backend::deliver(KeyBuffer& keys) {
    for (const Key& key : arrived_) keys.push(key);
    arrived_.clear();
}

void Win32Backend::pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32Backend::poll(KeyBuffer& keys) {
    if (!window_) return;
    pump();
    deliver(keys);
    pressed_.reset();  // made while the program was busy
}

std::optional<PicturePoint> Win32Backend::waitForKey(KeyBuffer& keys) {
    assert(window_ != nullptr && "waiting for a key without a window");
    if (!window_) {
        Sleep(10);  // a caller that waits without a window must not spin
        return std::nullopt;
    }
    while (keys.empty()) {
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            Sleep(10);  // no queue to wait on: never spin
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        // And whatever came with it, up to a press: that ends the wait as a key does, and what
        // came after it, another press among it, stays queued for the next wait.
        while (!pressed_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (pressed_) {
            const PicturePoint press = *pressed_;
            pressed_.reset();
            return press;
        }
        deliver(keys);
    }
    return std::nullopt;
}

void Win32Backend::showErrorBox(const std::string& text) {
    MessageBoxW(nullptr, WideFrom1252(text).c_str(), L"Error", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
