/*
 * Walks a MIDI file held in memory from header to chunk to event, keeping no state between calls.
 * MidiProblem checks the header, then steps from chunk to chunk by declared length and hands each
 * MTrk body to CheckTrack, which decodes only enough to find where each event ends. The first
 * fault stops the walk; bytes after the last announced track are not looked at.
 */
#include "midi_check.h"

#include <cstddef>
#include <optional>

namespace fuwa {
namespace {

// Neither reader checks bounds, so the caller must have made sure the bytes are there. Bytes 0x01
// 0xe0 give 480.
std::uint32_t be16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] << 8 | b[at + 1]);
}

std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return be16(b, at) << 16 | be16(b, at + 2);
}

bool TagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (b[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
    }
    return true;
}

// Reads a variable-length quantity (at most four bytes) or fails.
std::optional<std::uint32_t> varLen(std::span<const std::uint8_t> b, std::size_t& at) {
    // Seven bits per byte, a set high bit meaning more follow: 0x81 0x48 gives 1 << 7 | 0x48 =
    // 200. Four bytes fill 28 bits, so v cannot overflow.
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= b.size()) return std::nullopt;
        const std::uint8_t c = b[at++];
        v = v << 7 | (c & 0x7fu);
        if ((c & 0x80u) == 0) return v;
    }
    return std::nullopt;
}

enum class TrackFault { None, Cut, BadEvent, NoEnd };

TrackFault CheckTrack(std::span<const std::uint8_t> t) {
    std::size_t at = 0;
    // Zero means no status to run on; a real one is at least 0x80.
    std::uint8_t running = 0;
    while (at < t.size()) {
        if (!varLen(t, at)) return TrackFault::Cut;
        if (at >= t.size()) return TrackFault::Cut;
        std::uint8_t status = t[at];
        if (status == 0xff) {
            if (at + 2 > t.size()) return TrackFault::Cut;
            const std::uint8_t type = t[at + 1];
            at += 2;
            const auto len = varLen(t, at);
            if (!len) return TrackFault::Cut;
            // Compared with what remains, since at never passes t.size() and the subtraction
            // cannot wrap.
            if (*len > t.size() - at) return TrackFault::Cut;
            at += *len;
            // The end marker must be the track's last event; bytes after it are a fault.
            if (type == 0x2f) return at == t.size() ? TrackFault::None : TrackFault::BadEvent;
            running = 0;
        } else if (status == 0xf0 || status == 0xf7) {
            ++at;
            const auto len = varLen(t, at);
            if (!len) return TrackFault::Cut;
            if (*len > t.size() - at) return TrackFault::Cut;
            at += *len;
            running = 0;
        } else {
            if (status & 0x80u) {
                if (status >= 0xf0) return TrackFault::BadEvent;  // no system messages in a file
                running = status;
                ++at;
            } else if (running == 0) {
                return TrackFault::BadEvent;  // data byte with no status to run on
            }
            // Under running status `at` still points at the first data byte. Status 0xc5 gives
            // kind 0xc, which takes one.
            const int kind = running >> 4;
            const std::size_t dataBytes = (kind == 0xc || kind == 0xd) ? 1 : 2;
            if (at + dataBytes > t.size()) return TrackFault::Cut;
            for (std::size_t i = 0; i < dataBytes; ++i) {
                if (t[at + i] & 0x80u) return TrackFault::BadEvent;
            }
            at += dataBytes;
        }
    }
    return TrackFault::NoEnd;
}

}  // namespace

std::string MidiProblem(std::span<const std::uint8_t> file) {
    if (file.size() < 14 || !TagIs(file, 0, "MThd")) return "MIDI ファイルではありません";
    const std::uint32_t headerLen = be32(file, 4);
    const std::uint32_t format = be16(file, 8);
    const std::uint32_t tracks = be16(file, 10);
    const std::uint32_t division = be16(file, 12);
    if (headerLen < 6 || headerLen > file.size() - 8 || format > 2 || tracks == 0 ||
        (format == 0 && tracks != 1) || division == 0) {
        return "MIDI ファイルのヘッダーが不正です";
    }
    if (division & 0x8000u) {
        // The high byte is a negated frame rate: 0xe7 is 231, so 256 - 231 = 25.
        const int fps = 256 - static_cast<int>(division >> 8);
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || (division & 0xffu) == 0) {
            return "MIDI ファイルのヘッダーが不正です";
        }
    }

    std::size_t at = 8 + headerLen;
    std::uint32_t found = 0;
    while (found < tracks) {
        const std::string which = "トラック " + std::to_string(found + 1);
        // A file with fewer tracks than announced ends here too, reported as cut off.
        if (file.size() - at < 8) return which + " が途中で切れています";
        const std::uint32_t len = be32(file, at + 4);
        if (len > file.size() - at - 8) return which + " が途中で切れています";
        if (TagIs(file, at, "MTrk")) {
            switch (CheckTrack(file.subspan(at + 8, len))) {
                case TrackFault::None: break;
                case TrackFault::Cut: return which + " が途中で切れています";
                case TrackFault::BadEvent: return which + " のデータが不正です";
                case TrackFault::NoEnd: return which + " に終わりの印がありません";
            }
            ++found;
        }
        at += 8 + len;  // chunks of other kinds are skipped, as the format allows
    }
    return {};
}

}  // namespace fuwa
