// The X side: the screen read back through MIT-SHM and keys pressed through
// XTest.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "processes.h"

namespace program_bench {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
constexpr Rgb kLime{0, 255, 0}, kGreen{0, 128, 0}, kFuchsia{255, 0, 255}, kYellow{255, 255, 0};

// A region of the root window, read in one request.
class Shot {
public:
    Shot(Display* d, int w, int h);
    ~Shot();
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    void grab(int x, int y);
    Rgb at(int dx, int dy) const;
    std::size_t bytes() const { return static_cast<std::size_t>(img_->bytes_per_line * h_); }
    const char* data() const { return img_->data; }
    std::vector<char> copy() const { return {data(), data() + bytes()}; }
    bool same(const std::vector<char>& other) const;
    std::uint64_t hash() const;

private:
    Display* dpy_;
    XImage* img_ = nullptr;
    XShmSegmentInfo info_{};
    int w_, h_;
};

struct Stroke {
    KeyCode code = 0;
    bool shift = false;
};

class Keyboard {
public:
    explicit Keyboard(Display* d);

    std::optional<Stroke> forKeysym(KeySym ks) const;
    // Printable ASCII has the same keysym values.
    std::optional<Stroke> forChar(char c) const {
        return forKeysym(static_cast<KeySym>(static_cast<unsigned char>(c)));
    }

    // Shift first, then the key: the returned time is when the key itself went out.
    Clock::time_point down(const Stroke& s);
    void up(const Stroke& s);
    void tap(KeySym ks);

private:
    Display* dpy_;
    KeyCode shift_;
};

// A window on the screen: with no window manager, a child of the root.
struct TopWindow {
    Window id = 0;
    int x = 0, y = 0, w = 0, h = 0;
};
std::vector<TopWindow> ShownWindows(Display* d);

void PointAt(Display* d, int x, int y);
void ClickAt(Display* d, int x, int y);

int OnXError(Display* d, XErrorEvent* e);
int OnXIoError(Display*);

}  // namespace program_bench
