#include "x_screen.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace program_bench {

int OnXError(Display* d, XErrorEvent* e) {
    // a window read while its program ends
    if (e->error_code == BadWindow) return 0;
    char text[256];
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "fuwa_program_bench: X error: %s (request %d)\n", text, e->request_code);
    std::exit(1);
}

int OnXIoError(Display*) {
    std::fprintf(stderr, "fuwa_program_bench: the X server went away\n");
    std::exit(1);
}

Shot::Shot(Display* d, int w, int h) : dpy_(d), w_(w), h_(h) {
    const int screen = DefaultScreen(d);
    img_ = XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)),
                           ZPixmap, nullptr, &info_, static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!img_) Fail("XShmCreateImage failed");
    info_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(img_->bytes_per_line * h), IPC_CREAT | 0600);
    if (info_.shmid < 0) Fail("shmget failed");
    info_.shmaddr = img_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    info_.readOnly = False;
    XShmAttach(d, &info_);
    XSync(d, False);
    shmctl(info_.shmid, IPC_RMID, nullptr);  // goes when both sides detach
}

Shot::~Shot() {
    XShmDetach(dpy_, &info_);
    XSync(dpy_, False);
    shmdt(info_.shmaddr);
    img_->data = nullptr;
    XDestroyImage(img_);
}

void Shot::grab(int x, int y) {
    if (!XShmGetImage(dpy_, DefaultRootWindow(dpy_), img_, x, y, AllPlanes)) Fail("XShmGetImage failed");
}

Rgb Shot::at(int dx, int dy) const {
    const unsigned long p = XGetPixel(img_, dx, dy);
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
}

bool Shot::same(const std::vector<char>& other) const {
    return other.size() == bytes() && std::memcmp(other.data(), data(), bytes()) == 0;
}

std::uint64_t Shot::hash() const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < bytes(); ++i)
        h = (h ^ static_cast<unsigned char>(data()[i])) * 1099511628211ull;
    return h;
}

Keyboard::Keyboard(Display* d) : dpy_(d), shift_(XKeysymToKeycode(d, XK_Shift_L)) {}

std::optional<Stroke> Keyboard::forKeysym(KeySym ks) const {
    const KeyCode code = XKeysymToKeycode(dpy_, ks);
    if (code == 0) return std::nullopt;
    if (XkbKeycodeToKeysym(dpy_, code, 0, 0) == ks) return Stroke{code, false};
    if (XkbKeycodeToKeysym(dpy_, code, 0, 1) == ks) return Stroke{code, true};
    return std::nullopt;
}

Clock::time_point Keyboard::down(const Stroke& s) {
    if (s.shift) {
        XTestFakeKeyEvent(dpy_, shift_, True, CurrentTime);
        XSync(dpy_, False);
    }
    const auto t = Clock::now();
    XTestFakeKeyEvent(dpy_, s.code, True, CurrentTime);
    XFlush(dpy_);
    return t;
}

void Keyboard::up(const Stroke& s) {
    XTestFakeKeyEvent(dpy_, s.code, False, CurrentTime);
    if (s.shift) XTestFakeKeyEvent(dpy_, shift_, False, CurrentTime);
    XFlush(dpy_);
}

void Keyboard::tap(KeySym ks) {
    const auto s = forKeysym(ks);
    if (!s) Fail("no key for keysym " + std::to_string(ks));
    down(*s);
    SleepMs(20);
    up(*s);
}

std::vector<TopWindow> ShownWindows(Display* d) {
    std::vector<TopWindow> shown;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return shown;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        shown.push_back({children[i], a.x, a.y, a.width, a.height});
    }
    if (children) XFree(children);
    return shown;
}

void PointAt(Display* d, int x, int y) {
    XTestFakeMotionEvent(d, 0, x, y, CurrentTime);
    XFlush(d);
}

void ClickAt(Display* d, int x, int y) {
    PointAt(d, x, y);
    SleepMs(50);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    SleepMs(30);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

}  // namespace program_bench
