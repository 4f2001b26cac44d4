// A bare Wayland client for the Wayland end-to-end test, so that what the
// compositor and the typing tool deliver can be told from what the program
// makes of it:
//   fuwa_wayland_client keys
//       a window that counts the keys it is sent; prints "keyboard" and
//       "no keyboard" as the seat gains and loses one, "enter" and "leave" as
//       the window gets and loses the keyboard's focus, "key N" at the Nth press
//   fuwa_wayland_client pointer
//       puts a virtual pointer into the seat and keeps it there until ended:
//       a client binds a pointer only while the seat has one, so clicks made
//       through the compositor need it; prints "pointer" once the seat has one
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "xdg-shell-client-protocol.h"

namespace {

// The one request of wlroots' virtual pointer manager used here; Debian ships
// no header for it, and clicks go through the compositor's own commands.
const wl_interface kVirtualPointer = {"zwlr_virtual_pointer_v1", 1, 0, nullptr, 0, nullptr};
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualPointer};
const wl_message kManagerRequests[] = {{"create_virtual_pointer", "?on", kCreateTypes}};
const wl_interface kVirtualPointerManager = {
    "zwlr_virtual_pointer_manager_v1", 1, 1, kManagerRequests, 0, nullptr};

struct Client {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    wl_seat* seat = nullptr;
    wl_proxy* pointerManager = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_surface* surface = nullptr;
    bool countKeys = false;
    bool pointerSaid = false;
    int keys = 0;
    int width = 0, height = 0;
};

void Say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

// ------------------------------------------------------------------ keyboard

void KeyboardKeymap(void*, wl_keyboard*, uint32_t, int fd, uint32_t) { close(fd); }
void KeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) { Say("enter"); }
void KeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) { Say("leave"); }
void KeyboardKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
    auto* c = static_cast<Client*>(data);
    std::printf("key %d\n", ++c->keys);
    std::fflush(stdout);
}
void KeyboardModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void KeyboardRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboard = {KeyboardKeymap, KeyboardEnter,     KeyboardLeave,
                                        KeyboardKey,    KeyboardModifiers, KeyboardRepeat};

// ------------------------------------------------------------------ seat

void SeatCapabilities(void* data, wl_seat* seat, uint32_t caps) {
    auto* c = static_cast<Client*>(data);
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !c->pointerSaid) {
        c->pointerSaid = true;
        if (c->pointerManager) Say("pointer");
    }
    if (!c->countKeys) return;
    const bool has = caps & WL_SEAT_CAPABILITY_KEYBOARD;
    if (has && !c->keyboard) {
        c->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(c->keyboard, &kKeyboard, c);
        Say("keyboard");
    } else if (!has && c->keyboard) {
        wl_keyboard_release(c->keyboard);
        c->keyboard = nullptr;
        Say("no keyboard");
    }
}
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {SeatCapabilities, SeatName};

// ------------------------------------------------------------------ window

void BufferRelease(void*, wl_buffer* buffer) { wl_buffer_destroy(buffer); }
const wl_buffer_listener kBuffer = {BufferRelease};

// A plain grey picture of the size asked for: a window is mapped, and so
// focused, only once it has one.
wl_buffer* Picture(wl_shm* shm, int w, int h) {
    const int stride = w * 4, size = stride * h;
    const int fd = memfd_create("fuwa-wayland-client", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    std::memset(pixels, 0x80, size);
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(buffer, &kBuffer, nullptr);
    return buffer;
}

void ToplevelConfigure(void* data, xdg_toplevel*, int32_t w, int32_t h, wl_array*) {
    auto* c = static_cast<Client*>(data);
    c->width = w > 0 ? w : 320;
    c->height = h > 0 ? h : 240;
}
void ToplevelClose(void*, xdg_toplevel*) {}
// Later versions' events are never sent to version 1, and left empty.
const xdg_toplevel_listener kToplevel = [] {
    xdg_toplevel_listener l{};
    l.configure = ToplevelConfigure;
    l.close = ToplevelClose;
    return l;
}();

void SurfaceConfigure(void* data, xdg_surface* xdgSurface, uint32_t serial) {
    auto* c = static_cast<Client*>(data);
    xdg_surface_ack_configure(xdgSurface, serial);
    wl_buffer* buffer = Picture(c->shm, c->width, c->height);
    if (!buffer) {
        Say("no memory for the window");
        return;
    }
    wl_surface_attach(c->surface, buffer, 0, 0);
    wl_surface_damage(c->surface, 0, 0, c->width, c->height);
    wl_surface_commit(c->surface);
}
const xdg_surface_listener kXdgSurface = {SurfaceConfigure};

void WmPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBase = {WmPing};

// ------------------------------------------------------------------ globals

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* c = static_cast<Client*>(data);
    const std::string i = interface;
    if (i == wl_compositor_interface.name)
        c->compositor =
            static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (i == wl_shm_interface.name)
        c->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (i == xdg_wm_base_interface.name)
        c->wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    else if (i == wl_seat_interface.name && !c->seat)
        c->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
    else if (i == kVirtualPointerManager.name)
        c->pointerManager =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kVirtualPointerManager, 1));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemove};

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode != "keys" && mode != "pointer") {
        std::fprintf(stderr, "usage: fuwa_wayland_client keys|pointer\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "fuwa_wayland_client: no Wayland display\n");
        return 1;
    }
    Client c;
    c.countKeys = mode == "keys";
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &c);
    wl_display_roundtrip(display);
    if (!c.seat || (c.countKeys && (!c.compositor || !c.shm || !c.wmBase)) ||
        (!c.countKeys && !c.pointerManager)) {
        std::fprintf(stderr, "fuwa_wayland_client: the compositor lacks what %s needs\n", mode.c_str());
        return 1;
    }
    wl_seat_add_listener(c.seat, &kSeat, &c);

    if (c.countKeys) {
        xdg_wm_base_add_listener(c.wmBase, &kWmBase, nullptr);
        c.surface = wl_compositor_create_surface(c.compositor);
        xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(c.wmBase, c.surface);
        xdg_surface_add_listener(xdgSurface, &kXdgSurface, &c);
        xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
        xdg_toplevel_add_listener(toplevel, &kToplevel, &c);
        xdg_toplevel_set_title(toplevel, "key counter");
        wl_surface_commit(c.surface);
    } else {
        wl_proxy_marshal_flags(c.pointerManager, 0, &kVirtualPointer, 1, 0, c.seat, nullptr);
    }
    while (wl_display_dispatch(display) != -1) {}
    return 0;
}
