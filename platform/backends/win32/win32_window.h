#pragma once
// The real window on Windows, with nothing but the Win32 API: a client area of 640 x 480 times
// a whole scale, centred and of fixed size, or a borderless window over the whole monitor with
// the picture at the largest whole scale that fits, centred on black. It shows the picture as an
// 8-bit device-independent bitmap with the palette's exact colours, each picture pixel a square
// of window pixels. The program declares itself aware of each monitor's DPI (in its manifest),
// so a window pixel is a pixel of the display: without a --scale the window takes the scale of
// the monitor's DPI (2 at 200 %) and follows it to a monitor of another DPI; any scale is lowered
// to what the monitor's work area holds with the frame. Everything happens on the program's
// thread, inside the calls below; WM_PAINT repaints from the last picture shown, and the key
// wait sleeps in GetMessage. A press of the left button on the picture is reported at the
// picture pixel under it; Windows turns a touch or a pen's tap into the same message.
#include <optional>
#include <string>
#include <vector>

#include "backend.h"
#include "window_scale.h"

struct HWND__;

class Win32Backend : public Backend {
public:
    explicit Win32Backend(WindowOptions options = {}) : options_(options) {}
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    bool open(std::string_view caption, std::string& why) override;
    void close() override;
    void present(const PaletteImage& image) override;
    void poll(KeyBuffer& keys) override;
    std::optional<PicturePoint> waitForKey(KeyBuffer& keys) override;
    void showErrorBox(const std::string& text) override;

    // The window procedure's work, for the messages of this backend's window.
    long long handleMessage(unsigned message, unsigned long long wParam, long long lParam);

private:
    void paint();
    void show(struct HDC__* device, const PaletteImage& image) const;
    void pump();
    void deliver(KeyBuffer& keys);
    // The monitor's DPI changed under the window (moved, or the user's setting): a new scale,
    // size and place from the system's suggested rectangle `suggested` (a RECT).
    void followDpi(int dpi, const void* suggested);
    void fitClientArea();

    WindowOptions options_;  // without a scale, the monitor's DPI decides
    PictureFit fit_;  // the window's scale now, and where the picture stands in the client area
    HWND__* window_ = nullptr;
    const PaletteImage* shown_ = nullptr;  // the picture as last presented
    std::vector<Key> arrived_;  // keys taken from the message queue, not yet in the buffer
    std::optional<PicturePoint> pressed_;  // a press taken from the queue before any key
};
