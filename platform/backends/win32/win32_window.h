#pragma once
// The real window on Windows, with nothing but the Win32 API: a 640 x 480 client area, centred
// and of fixed size, that shows the picture as an 8-bit device-independent bitmap with the
// palette's exact colours, each picture pixel as a square of `scale` window pixels. Everything happens on the program's thread, inside the calls below;
// WM_PAINT repaints from the last picture shown, and the key wait sleeps in GetMessage. A press
// of the left button on the picture is reported at the picture pixel under it; Windows turns a
// touch or a pen's tap into the same message.
#include <optional>
#include <string>
#include <vector>

#include "backend.h"

struct HWND__;

class Win32Backend : public Backend {
public:
    explicit Win32Backend(int scale = 1) : scale_(scale) {}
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

    int scale_;
    HWND__* window_ = nullptr;
    const PaletteImage* shown_ = nullptr;  // the picture as last presented
    std::vector<Key> arrived_;  // keys taken from the message queue, not yet in the buffer
    std::optional<PicturePoint> pressed_;  // a press taken from the queue before any key
};
