#include "win32_window.h"

#include <windows.h>

#include <algorithm>
#include <cassert>

#include "line_ends.h"
#include "palette.h"
#include "win32_keymap.h"

namespace {

constexpr wchar_t kClassName[] = L"MorvenbekViewer";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // no resizing
constexpr DWORD kFullScreenStyle = WS_POPUP;  // no frame: the picture and its black margin only
#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

// Calls that Windows 7 lacks are looked up when the program runs, so that it still runs there
// (with the DPI of the whole system, and the frame of that DPI).
template <typename Function>
Function Lookup(const wchar_t* module, const char* name) {
    HMODULE handle = GetModuleHandleW(module);
    if (!handle) handle = LoadLibraryW(module);  // shcore is not loaded unless asked for
    if (!handle) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
}

// The DPI the monitor's pixels are shown at (96 at 100 %, 192 at 200 %).
int MonitorDpi(HMONITOR monitor) {
    using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);  // Windows 8.1
    static const auto getDpiForMonitor = Lookup<GetDpiForMonitorCall>(L"shcore.dll", "GetDpiForMonitor");
    constexpr int kEffectiveDpi = 0;  // the DPI the user's scale setting asks for
    UINT x = 0, y = 0;
    if (getDpiForMonitor && getDpiForMonitor(monitor, kEffectiveDpi, &x, &y) == S_OK && y > 0) return int(y);
    int dpi = 0;
    if (HDC screen = GetDC(nullptr)) {
        dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// The frame Windows draws around a client area of a window of `style` at `dpi`: how much it
// adds to the width and the height, and where the client area starts within it.
struct Frame {
    int width = 0, height = 0, clientLeft = 0, clientTop = 0;
};

Frame FrameAt(DWORD style, int dpi) {
    using AdjustForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);  // Windows 10
    static const auto adjustForDpi = Lookup<AdjustForDpiCall>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT rect{0, 0, 0, 0};
    if (!(adjustForDpi && adjustForDpi(&rect, style, FALSE, 0, UINT(dpi)))) AdjustWindowRectEx(&rect, style, FALSE, 0);
    return {rect.right - rect.left, rect.bottom - rect.top, -rect.left, -rect.top};
}

// The whole monitor and its work area (without task bars).
MONITORINFO MonitorAreas(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) {
        info.rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0)) info.rcWork = info.rcMonitor;
    }
    return info;
}

// A framed window of `scale` on a monitor with work area `work`: its client area centred on the
// work area (or its top-left corner at `corner`, the system's suggestion), then moved as little
// as needed to lie within the work area, the caption last so that it stays in view.
RECT FramedPlace(int scale, const Frame& frame, const RECT& work, const POINT* corner) {
    const int width = PaletteImage::kWidth * scale + frame.width;
    const int height = PaletteImage::kHeight * scale + frame.height;
    int left = 0, top = 0;
    if (corner) {
        left = corner->x;
        top = corner->y;
    } else {
        left = work.left + (work.right - work.left - PaletteImage::kWidth * scale) / 2 - frame.clientLeft;
        top = work.top + (work.bottom - work.top - PaletteImage::kHeight * scale) / 2 - frame.clientTop;
    }
    left = std::max(std::min(left, int(work.right) - width), int(work.left));
    top = std::max(std::min(top, int(work.bottom) - height), int(work.top));
    return RECT{left, top, left + width, top + height};
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Standard error gets `text` with its lines ended in CR LF; a program started without a console
// or a redirection has none, and nobody to tell.
void TellOnStandardError(const std::string& text) {
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    const std::string lines = WithWindowsLineEnds(text);
    DWORD written = 0;
    WriteFile(handle, lines.data(), DWORD(lines.size()), &written, nullptr);
}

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
    // The window opens on the primary monitor.
    const HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    const MONITORINFO areas = MonitorAreas(monitor);
    const DWORD style = options_.fullscreen ? kFullScreenStyle : kStyle;
    RECT place = areas.rcMonitor;
    if (options_.fullscreen) {
        fit_ = LargestFit(Width(place), Height(place));
    } else {
        const int dpi = MonitorDpi(monitor);
        const Frame frame = FrameAt(style, dpi);
        const RECT& work = areas.rcWork;
        const int asked = options_.scale.value_or(ScaleForDpi(dpi));
        const int scale = ScaleThatFits(asked, Width(work), Height(work), frame.width, frame.height);
        fit_ = PictureFit{scale, 0, 0};
        place = FramedPlace(scale, frame, work, nullptr);
        if (options_.scale && scale < asked)
            TellOnStandardError(ScaleLoweredLine(asked, scale, Width(work), Height(work)));
    }
    window_ = CreateWindowExW(0, kClassName, WideFrom1252(caption).c_str(), style, place.left, place.top,
                              Width(place), Height(place), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_) {
        why = "no window (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    if (!options_.fullscreen) fitClientArea();
    static const PaletteImage black;  // shown until the first key wait shows the real picture
    shown_ = &black;
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    UpdateWindow(window_);
    return true;
}

void Win32Backend::followDpi(int dpi, const void* suggested) {
    // A full screen is the whole monitor at any DPI, and the picture's fit stays.
    if (options_.fullscreen || !suggested) return;
    const RECT& offered = *static_cast<const RECT*>(suggested);
    const MONITORINFO areas = MonitorAreas(MonitorFromRect(&offered, MONITOR_DEFAULTTONEAREST));
    const Frame frame = FrameAt(kStyle, dpi);
    const RECT& work = areas.rcWork;
    // A --scale is a count of window pixels and stays so where it fits; the display's own scale
    // follows the display.
    const int asked = options_.scale.value_or(ScaleForDpi(dpi));
    const int scale = ScaleThatFits(asked, Width(work), Height(work), frame.width, frame.height);
    fit_ = PictureFit{scale, 0, 0};
    const POINT corner{offered.left, offered.top};
    const RECT place = FramedPlace(scale, frame, work, &corner);
    SetWindowPos(window_, nullptr, place.left, place.top, Width(place), Height(place), SWP_NOZORDER | SWP_NOACTIVATE);
    fitClientArea();
    InvalidateRect(window_, nullptr, FALSE);
}

// The frame was reckoned at the monitor's DPI; where the window's frame came out otherwise (a
// system that sizes it at another DPI), the window is resized so that the client area is the
// picture exactly.
void Win32Backend::fitClientArea() {
    RECT client, outer;
    if (!GetClientRect(window_, &client) || !GetWindowRect(window_, &outer)) return;
    const int dw = PaletteImage::kWidth * fit_.scale - client.right;
    const int dh = PaletteImage::kHeight * fit_.scale - client.bottom;
    if (dw == 0 && dh == 0) return;
    SetWindowPos(window_, nullptr, 0, 0, Width(outer) + dw, Height(outer) + dh,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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
    const int n = fit_.scale;
    if (options_.fullscreen) {
        // The black margin around the picture, each side once: no flicker over the picture.
        RECT client;
        GetClientRect(window_, &client);
        const int right = fit_.left + w * n, bottom = fit_.top + h * n;
        PatBlt(device, 0, 0, client.right, fit_.top, BLACKNESS);
        PatBlt(device, 0, bottom, client.right, client.bottom - bottom, BLACKNESS);
        PatBlt(device, 0, fit_.top, fit_.left, h * n, BLACKNESS);
        PatBlt(device, right, fit_.top, client.right - right, h * n, BLACKNESS);
    }
    if (n == 1) {
        SetDIBitsToDevice(device, fit_.left, fit_.top, w, h, 0, 0, 0, h, image.data(), &PictureFormat(),
                          DIB_RGB_COLORS);
        return;
    }
    // Whole pixels only: each picture pixel becomes a square, never a blend of neighbours.
    SetStretchBltMode(device, COLORONCOLOR);
    StretchDIBits(device, fit_.left, fit_.top, w * n, h * n, 0, 0, w, h, image.data(), &PictureFormat(),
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
        case WM_DPICHANGED:
            followDpi(HIWORD(wParam), reinterpret_cast<const void*>(lParam));
            return 0;
        case WM_CLOSE:  // the close box: a key, and the window stays
            arrived_.push_back(keys::Close);
            return 0;
        case WM_LBUTTONDOWN: {
            // A press counts only before any key, which would have ended the wait first; on the
            // margin of a full screen it is none.
            const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
            if (!pressed_ && arrived_.empty()) pressed_ = PicturePointAt(fit_, x, y);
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
