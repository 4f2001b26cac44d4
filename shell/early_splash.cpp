#include "early_splash.h"

#include <xcb/xcb.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace fuwa {

namespace {

namespace fs = std::filesystem;

// A picture of another version, or from a build with another look, is not
// shown; one that merely differs from the splash is replaced after it.
struct Header {
    char magic[8];
    char version[24];
    std::int32_t left, top, width, height, screenWidth, screenHeight;
};
constexpr char kMagic[8] = {'F', 'W', 'S', 'P', 'L', 'S', 'H', '1'};
constexpr std::int32_t kMaxSide = 8192;

void VersionField(char (&out)[24]) {
    std::memset(out, 0, sizeof out);
    const std::string_view v = FUWA_VERSION;
    std::memcpy(out, v.data(), std::min(v.size(), sizeof out - 1));
}

xcb_screen_t* ScreenOf(xcb_connection_t* c, int number) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (; it.rem > 0; --number, xcb_screen_next(&it))
        if (number == 0) return it.data;
    return nullptr;
}

// 24-bit true colour in 32-bit pixels, least significant byte first: the
// picture's own layout, so it goes to the server as it is.
bool PixelsFit(xcb_connection_t* c, const xcb_screen_t& s) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || s.root_depth != 24) return false;
    bool format = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
        if (f.data->depth == 24) format = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    if (!format) return false;
    for (auto d = xcb_screen_allowed_depths_iterator(&s); d.rem > 0; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v))
            if (v.data->visual_id == s.root_visual)
                return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                       v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
    return false;
}

void Sync(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

}  // namespace

struct EarlySplash::X {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_pixmap_t pixmap = 0;
};

fs::path SplashPictureFile(const fs::path& cacheDir) {
    return cacheDir.empty() ? fs::path() : cacheDir / "splash.picture";
}

std::optional<SplashPicture> ReadSplashPicture(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    char version[24];
    VersionField(version);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 ||
        std::memcmp(h.version, version, sizeof version) != 0)
        return std::nullopt;
    // A splash lies on its screen; and the size is checked before anything
    // is read, so a damaged header cannot ask for a huge buffer.
    const auto side = [](std::int32_t v) { return v > 0 && v <= kMaxSide; };
    if (!side(h.width) || !side(h.height) || !side(h.screenWidth) || !side(h.screenHeight) || h.left < 0 ||
        h.top < 0 || h.left > h.screenWidth - h.width || h.top > h.screenHeight - h.height)
        return std::nullopt;
    const std::size_t count = static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height);
    std::error_code ec;
    if (fs::file_size(file, ec) != sizeof h + count * sizeof(std::uint32_t) || ec) return std::nullopt;
    SplashPicture p{h.left, h.top, h.width, h.height, h.screenWidth, h.screenHeight, {}};
    p.pixels.resize(count);
    if (!in.read(reinterpret_cast<char*>(p.pixels.data()),
                 static_cast<std::streamsize>(count * sizeof(std::uint32_t))))
        return std::nullopt;
    return p;
}

bool WriteSplashPicture(const fs::path& file, const SplashPicture& p) {
    if (p.width <= 0 || p.height <= 0 ||
        p.pixels.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height))
        return false;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path part = file.string() + "." + std::to_string(getpid()) + ".part";
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    VersionField(h.version);
    h.left = p.left, h.top = p.top, h.width = p.width, h.height = p.height;
    h.screenWidth = p.screenWidth, h.screenHeight = p.screenHeight;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(p.pixels.data()),
                  static_cast<std::streamsize>(p.pixels.size() * sizeof(std::uint32_t)));
        if (!out.flush()) {
            out.close();
            fs::remove(part, ec);
            return false;
        }
    }
    fs::rename(part, file, ec);
    if (ec) fs::remove(part, ec);
    return !ec;
}

EarlySplash::EarlySplash(fs::path cacheDir, const std::optional<std::string>& x11Display)
    : cacheDir_(std::move(cacheDir)) {
    if (cacheDir_.empty()) return;
    kept_ = ReadSplashPicture(SplashPictureFile(cacheDir_));
    if (!kept_ || !x11Display) return;
    int number = 0;
    xcb_connection_t* c = xcb_connect(x11Display->c_str(), &number);
    xcb_screen_t* s = xcb_connection_has_error(c) == 0 ? ScreenOf(c, number) : nullptr;
    const SplashPicture& p = *kept_;
    if (s == nullptr || !PixelsFit(c, *s) || s->width_in_pixels != p.screenWidth ||
        s->height_in_pixels != p.screenHeight) {
        xcb_disconnect(c);
        return;
    }
    x_ = new X{c, xcb_generate_id(c), xcb_generate_id(c)};
    // The picture goes into a pixmap that becomes the window's background,
    // so the server draws it when the window is mapped.
    xcb_create_pixmap(c, 24, x_->pixmap, s->root, static_cast<std::uint16_t>(p.width),
                      static_cast<std::uint16_t>(p.height));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, x_->pixmap, 0, nullptr);
    const std::size_t rowBytes = static_cast<std::size_t>(p.width) * 4;
    const std::size_t maxBytes = std::min<std::size_t>(xcb_get_maximum_request_length(c) * 4u, 1u << 20) - 64;
    const int rows = static_cast<int>(std::max<std::size_t>(1, maxBytes / rowBytes));
    for (int y = 0; y < p.height; y += rows) {
        const int n = std::min(rows, p.height - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x_->pixmap, gc, static_cast<std::uint16_t>(p.width),
                      static_cast<std::uint16_t>(n), 0, static_cast<std::int16_t>(y), 0, 24,
                      static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(n)),
                      reinterpret_cast<const std::uint8_t*>(
                          p.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width)));
    }
    xcb_free_gc(c, gc);
    // Placed where the real splash will stand, past any window manager, and
    // taking no input; the real one is mapped over it.
    const std::uint32_t values[] = {x_->pixmap, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, x_->window, s->root, static_cast<std::int16_t>(p.left),
                      static_cast<std::int16_t>(p.top), static_cast<std::uint16_t>(p.width),
                      static_cast<std::uint16_t>(p.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, x_->window);
    Sync(c);
    if (xcb_connection_has_error(c) != 0) {
        close();
        return;
    }
    shownAt_ = std::chrono::steady_clock::now();
}

EarlySplash::~EarlySplash() { close(); }

void EarlySplash::close() {
    if (x_ == nullptr) return;
    xcb_destroy_window(x_->connection, x_->window);
    xcb_free_pixmap(x_->connection, x_->pixmap);
    xcb_flush(x_->connection);
    xcb_disconnect(x_->connection);
    delete x_;
    x_ = nullptr;
}

void EarlySplash::handOver(const std::optional<SplashPicture>& painted,
                           const std::function<void()>& syncPainter) {
    if (!cacheDir_.empty()) {
        // An unusable cache folder only means no early picture next time; a
        // picture that can no longer be right is not shown again.
        std::error_code ec;
        if (painted && kept_ != painted)
            WriteSplashPicture(SplashPictureFile(cacheDir_), *painted);
        else if (!painted && kept_)
            fs::remove(SplashPictureFile(cacheDir_), ec);
        // nothing more to compare: the picture need not stay in memory
        kept_.reset();
    }
    if (x_ == nullptr) return;
    // The real splash's pixels must be on the screen before the picture goes,
    // or what lies beneath would flash between the two.
    if (syncPainter) syncPainter();
    close();
}

}  // namespace fuwa
