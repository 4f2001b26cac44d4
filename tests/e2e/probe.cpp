// A small helper for the end-to-end test and the screenshot script, so that
// they need no image packages:
//   fuwa_probe grab OUT.png
//       the whole X screen into a PNG
//   fuwa_probe pixel IN.png X Y
//       prints "R G B"
//   fuwa_probe count IN.png X Y W H R G B
//       prints how many pixels of the box have that colour
//   fuwa_probe wait|waitnot X Y R G B MS [PID]
//       watches one pixel of the screen until it shows that colour (or, for
//       waitnot, another one); prints the milliseconds it took. Fails after MS
//       milliseconds (printing the colour shown) or when process PID ends
//       (exit status 3)
//   fuwa_probe clickwait CX CY X Y R G B MS [PID]
//       clicks at CX,CY with xdotool, then waits as above, timed from the click
//   fuwa_probe which IN.png X Y W H FACE PX BOLD R,G,B left|centre TEXT...
//       reads a label: draws each candidate TEXT in the program's font into a
//       W x H box on black (at its top-left, or centred as the drill centres
//       its target) and prints the candidate that matches the screen best
//   fuwa_probe prompt IN.png X Y W H words|sentences
//       reads the reading of the word or sentence drill's prompt, white on one
//       line or two in the box given, by drawing the list's readings in its
//       font; prints the reading and its usual spelling (the guide of a
//       learner with no spellings of their own), a tab between
//   fuwa_probe kana
//       prints the romaji drill's kana units, one a line
//   fuwa_probe spell KANA N
//       prints the Nth accepted spelling of a kana unit (counting round)
//   fuwa_probe type READING SEED
//       prints an accepted spelling of a whole reading, drawn at random from
//       SEED, then its characters and the kana units the drill counts in it,
//       a tab between
//   fuwa_probe history FILE WEAK [DRILLS MINUTES]
//       writes drills into the history FILE, the last one MINUTES ago and
//       each before it MINUTES earlier: ten all-rows drills an hour apart, or
//       DRILLS of four kinds in turn (exams among them) by a learner who
//       gets better; every Japanese key asked, those of WEAK slow and missed
//   fuwa_probe path FILE MINUTES DRILL...
//       writes drills of the step-by-step path into the history FILE, the last
//       one MINUTES ago and each before it MINUTES earlier; a DRILL is groups
//       KEYS:HITS:MEAN_MS[:MISSES] joined by "+", each key of KEYS pressed
//       right HITS times in MEAN_MS on average and wrongly MISSES times
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "elements.h"
#include "fonts.h"
#include "modes.h"
#include "pools.h"
#include "reading.h"
#include "results.h"
#include "romaji.h"
#include "store.h"
#include "texts.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: fuwa_probe grab OUT.png\n"
                 "       fuwa_probe pixel IN.png X Y\n"
                 "       fuwa_probe kana\n"
                 "       fuwa_probe prompt IN.png X Y W H words|sentences\n"
                 "       fuwa_probe spell KANA N\n"
                 "       fuwa_probe type READING SEED\n"
                 "       fuwa_probe count IN.png X Y W H R G B\n"
                 "       fuwa_probe wait|waitnot X Y R G B MS [PID]\n"
                 "       fuwa_probe clickwait CX CY X Y R G B MS [PID]\n"
                 "       fuwa_probe which IN.png X Y W H FACE PX BOLD R,G,B left|centre TEXT...\n"
                 "       fuwa_probe history FILE WEAK [DRILLS MINUTES]\n"
                 "       fuwa_probe path FILE MINUTES KEYS:HITS:MEAN_MS[:MISSES][+...]...\n");
    return 2;
}

bool Write(fuwa::history::Store& store, fuwa::history::DrillRecord& r) {
    if (store.add(r)) return true;
    std::fprintf(stderr, "fuwa_probe: %s\n", store.message().c_str());
    return false;
}

// One path drill from "KEYS:HITS:MEAN_MS[:MISSES]+...", its keys in order;
// none where the text is not that.
std::optional<fuwa::history::DrillRecord> PathDrill(const std::string& text) {
    fuwa::history::DrillRecord r;
    r.mode = fuwa::mode::Path;
    r.endedBy = fuwa::history::EndedBy::Clock;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t to = std::min(text.find('+', from), text.size());
        const std::string group = text.substr(from, to - from);
        from = to + 1;
        char keys[32] = {};
        unsigned hits = 0, meanMs = 0, misses = 0;
        const int read = std::sscanf(group.c_str(), "%31[^:]:%u:%u:%u", keys, &hits, &meanMs, &misses);
        if (read < 3) return std::nullopt;
        for (const char* k = keys; *k != '\0'; ++k) {
            fuwa::history::ItemRecord item;
            item.item = std::string(1, *k);
            item.hits = hits;
            item.totalMs = hits * meanMs;
            item.misses = misses;
            // typed instead: a key off the path
            if (misses > 0) item.wrong['q'] = misses;
            r.items.push_back(item);
            // one key a question, as the single kana of the first keys mostly are
            r.questions += static_cast<std::int32_t>(hits + misses);
            r.misses += static_cast<std::int32_t>(misses);
        }
    }
    std::sort(r.items.begin(), r.items.end(), [](const auto& a, const auto& b) { return a.item < b.item; });
    r.accuracy = r.questions > 0 ? 100.0 * (r.questions - r.misses) / r.questions : 0.0;
    return r;
}

QImage Load(const char* path) {
    QImage image(QString::fromLocal8Bit(path));
    if (image.isNull()) std::fprintf(stderr, "fuwa_probe: cannot read %s\n", path);
    return image.convertToFormat(QImage::Format_RGB32);
}

// What the label shows: its text drawn in the label's font and colour on
// black, the way the program draws it.
QImage Render(const QString& text, const QFont& font, const QColor& colour, int w, int h, bool centre) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(colour);
    const QFontMetrics fm(font);
    int x = 0, y = 0;
    if (centre) {
        x = (w - fm.horizontalAdvance(text)) / 2;
        y = (h - fm.height()) / 2;
    }
    p.drawText(x, y + fm.ascent(), text);
    return image;
}

long long Distance(const QImage& a, const QImage& b) {
    long long d = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            d += std::abs(qRed(pa[x]) - qRed(pb[x])) + std::abs(qGreen(pa[x]) - qGreen(pb[x])) +
                 std::abs(qBlue(pa[x]) - qBlue(pb[x]));
    }
    return d;
}

QColor ScreenPixel(QScreen* screen, int x, int y) {
    return screen->grabWindow(0, x, y, 1, 1).toImage().pixelColor(0, 0);
}

// One process polling a 1 x 1 grab: no PNG and no process start per look, so
// the time it reports is the program's, not ours.
int Watch(int x, int y, const QColor& want, bool equal, long ms, long pid, const QElapsedTimer& since) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "fuwa_probe: no screen\n");
        return 2;
    }
    QColor seen;
    for (;;) {
        const qint64 started = since.elapsed();
        seen = ScreenPixel(screen, x, y);
        if ((seen == want) == equal) {
            std::printf("%lld\n", static_cast<long long>(since.elapsed()));
            return 0;
        }
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0) {
            std::printf("the program ended\n");
            return 3;
        }
        if (started >= ms) break;
        QThread::msleep(10);
    }
    std::printf("%d %d %d\n", seen.red(), seen.green(), seen.blue());
    return 1;
}

// A pixel of white text on black, antialiased edges too: grey, not dark.
bool Ink(QRgb p) {
    const int lo = std::min({qRed(p), qGreen(p), qBlue(p)}), hi = std::max({qRed(p), qGreen(p), qBlue(p)});
    return lo >= 80 && hi - lo <= 48;
}

// The text's ink, cut to its bounding box; null where there is none.
QImage InkOf(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (Ink(row[x])) box |= QRect(x, y, 1, 1);
    }
    return box.isEmpty() ? QImage() : image.copy(box);
}

// The lines of a text's ink, top first: two where the ink is taller than a
// line can be, cut at the widest gap between its rows.
std::vector<QImage> InkLines(const QImage& image, int px) {
    const QImage ink = InkOf(image);
    if (ink.isNull()) return {};
    if (ink.height() <= px * 3 / 2) return {ink};
    int gapEnd = 0, gapSize = 0, run = 0;
    for (int y = 0; y < ink.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
        run = std::any_of(row, row + ink.width(), Ink) ? 0 : run + 1;
        if (run > gapSize) gapSize = run, gapEnd = y + 1;
    }
    if (gapSize == 0) return {ink};
    return {InkOf(ink.copy(0, 0, ink.width(), gapEnd - gapSize)),
            InkOf(ink.copy(0, gapEnd, ink.width(), ink.height() - gapEnd))};
}

// How far a line drawn in the font is from the ink shown; none where their
// sizes differ by more than a pixel or two.
std::optional<long long> LineDistance(const QString& text, const QFont& font, const QImage& shown) {
    const QFontMetrics fm(font);
    QImage drawn(fm.horizontalAdvance(text) + 8, fm.height() + 8, QImage::Format_RGB32);
    drawn.fill(Qt::black);
    {
        QPainter p(&drawn);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(4, 4 + fm.ascent(), text);
    }
    const QImage ink = InkOf(drawn);
    if (ink.isNull() || std::abs(ink.width() - shown.width()) > 2 ||
        std::abs(ink.height() - shown.height()) > 2)
        return std::nullopt;
    const int w = std::min(ink.width(), shown.width()), h = std::min(ink.height(), shown.height());
    return Distance(ink.copy(0, 0, w, h), shown.copy(0, 0, w, h));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string cmd = argv[1];

    if (cmd == "pixel" && argc == 5) {
        const QImage image = Load(argv[2]);
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        if (!image.valid(x, y)) return 1;
        const QColor c = image.pixelColor(x, y);
        std::printf("%d %d %d\n", c.red(), c.green(), c.blue());
        return 0;
    }
    if (cmd == "count" && argc == 10) {
        const QImage image = Load(argv[2]);
        if (image.isNull()) return 1;
        const QRect box(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
        const QColor want(std::atoi(argv[7]), std::atoi(argv[8]), std::atoi(argv[9]));
        long n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (image.valid(x, y) && image.pixelColor(x, y) == want) ++n;
        std::printf("%ld\n", n);
        return 0;
    }

    if (cmd == "history" && (argc == 4 || argc == 6)) {
        const std::string weak = argv[3];
        const int drills = argc == 6 ? std::atoi(argv[4]) : 10;
        const long minutes = argc == 6 ? std::atol(argv[5]) : 60;
        fuwa::history::Store store(argv[2]);
        const std::time_t now = std::time(nullptr);
        // A learner who gets better: faster, fewer misses, more characters
        // in the exam; a few drills of each kind in turn.
        namespace mode = fuwa::mode;
        constexpr int kTurns[] = {mode::AllRows, mode::Exam, mode::WeakKeys, mode::HomeRow};
        for (int n = drills; n > 0; --n) {
            const double learnt = drills > 1 ? 1.0 - double(n - 1) / double(drills - 1) : 1.0;
            fuwa::history::DrillRecord r;
            r.localTime = fuwa::history::LocalTime(now - std::time_t{n} * minutes * 60,
                                                   fuwa::history::kLocalTimeFormat);
            r.mode = argc == 6 ? kTurns[n % 4] : mode::AllRows;
            r.questions = 150;
            r.misses = int(8 - 6 * learnt) + n % 3;
            r.accuracy = 100.0 * (r.questions - r.misses) / r.questions;
            if (r.mode == mode::Exam) {
                r.charsPerMinute = int(35 + 50 * learnt) + (n * 7) % 11;
                r.grade = fuwa::GradeFor(*r.charsPerMinute - 1);
            }
            for (char c : fuwa::PoolFor(mode::AllRows, 0)) {
                // The pool holds one key twice.
                if (std::any_of(r.items.begin(), r.items.end(), [c](const auto& k) { return k.key() == c; }))
                    continue;
                const bool poor = weak.find(c) != std::string::npos;
                fuwa::history::ItemRecord k;
                k.item = std::string(1, c);
                k.hits = 3;
                k.totalMs = 3 * std::uint32_t((poor ? 900 : 300) - 100 * learnt + (c * 13 + n) % 60);
                k.misses = poor ? 1 : 0;
                if (poor) k.wrong['x'] = 1;
                r.items.push_back(k);
            }
            std::sort(r.items.begin(), r.items.end(),
                      [](const auto& a, const auto& b) { return a.item < b.item; });
            if (!Write(store, r)) return 1;
        }
        return 0;
    }
    if (cmd == "path" && argc >= 5) {
        fuwa::history::Store store(argv[2]);
        const long minutes = std::atol(argv[3]);
        const std::time_t now = std::time(nullptr);
        for (int i = 4; i < argc; ++i) {
            std::optional<fuwa::history::DrillRecord> r = PathDrill(argv[i]);
            if (!r) return Usage();
            r->localTime = fuwa::history::LocalTime(now - std::time_t{argc - i} * minutes * 60,
                                                    fuwa::history::kLocalTimeFormat);
            if (!Write(store, *r)) return 1;
        }
        return 0;
    }

    // The kana and their spellings need no screen, nor the start of a platform.
    if (cmd == "spell" && argc == 4) {
        const auto units = fuwa::romaji::Units();
        for (std::size_t u = 0; u < units.size(); ++u) {
            if (units[u].kana != argv[2]) continue;
            const auto spellings = fuwa::romaji::Spellings(u);
            std::printf("%s\n",
                        std::string(spellings[std::size_t(std::atol(argv[3])) % spellings.size()]).c_str());
            return 0;
        }
        return 1;
    }
    if (cmd == "type" && argc == 4) {
        // A learner with spellings of their own for about half the sounds:
        // the guide then shows those, and what it shows is always taken.
        std::mt19937 random(static_cast<std::mt19937::result_type>(std::strtoul(argv[3], nullptr, 10)));
        fuwa::reading::Choices choices;
        for (std::size_t s = 0; s < fuwa::romaji::kSoundCount; ++s) {
            const auto all = fuwa::romaji::SoundSpellings(s);
            // Half the sounds keep the usual spelling.
            if (random() % 2) choices.set(fuwa::romaji::Sounds()[s].kana, all[random() % all.size()]);
        }
        fuwa::reading::Typing typing;
        typing.setChoices(choices);
        if (!typing.reset(argv[2])) return 1;
        const std::string spelling(typing.rest());
        // The units as the drill counts them: each answered while one was asked.
        std::optional<std::size_t> asked = typing.current().unit;
        int units = 0;
        for (char key : spelling) {
            const fuwa::reading::Verdict v = typing.press(key);
            if (v == fuwa::reading::Verdict::Miss) return 1;
            if (v == fuwa::reading::Verdict::Continues) continue;
            units += asked.has_value();
            asked = typing.current().unit;
        }
        if (!typing.done()) return 1;
        std::printf("%s\t%zu\t%d\n", spelling.c_str(), typing.chars(), units);
        return 0;
    }
    if (cmd == "kana" && argc == 2) {
        for (const fuwa::romaji::Unit& u : fuwa::romaji::Units())
            std::printf("%s\n", std::string(u.kana).c_str());
        return 0;
    }

    QGuiApplication app(argc, argv);
    if (cmd == "grab" && argc == 3) {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
        if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            std::fprintf(stderr, "fuwa_probe: could not grab the screen into %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if ((cmd == "wait" || cmd == "waitnot") && (argc == 8 || argc == 9)) {
        QElapsedTimer since;
        since.start();
        return Watch(std::atoi(argv[2]), std::atoi(argv[3]),
                     QColor(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])), cmd == "wait",
                     std::atol(argv[7]), argc == 9 ? std::atol(argv[8]) : 0, since);
    }
    if (cmd == "clickwait" && (argc == 10 || argc == 11)) {
        QElapsedTimer since;
        since.start();
        const int status =
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QString::fromLatin1(argv[2]),
                               QString::fromLatin1(argv[3]), QStringLiteral("click"), QStringLiteral("1")});
        if (status != 0) {
            std::fprintf(stderr, "fuwa_probe: xdotool failed\n");
            return 2;
        }
        return Watch(std::atoi(argv[4]), std::atoi(argv[5]),
                     QColor(std::atoi(argv[6]), std::atoi(argv[7]), std::atoi(argv[8])), true,
                     std::atol(argv[9]), argc == 11 ? std::atol(argv[10]) : 0, since);
    }
    if (cmd == "which" && argc >= 13) {
        fuwa::InstallFontSubstitutions();
        const QImage image = Load(argv[2]);
        if (image.isNull()) return 1;
        const QRect box(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
        const QFont font = fuwa::MakeFont(argv[7], std::atoi(argv[8]), std::atoi(argv[9]) != 0);
        const QStringList rgb = QString::fromLatin1(argv[10]).split(u',');
        if (rgb.size() != 3) return Usage();
        const QColor colour(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
        const bool centre = std::strcmp(argv[11], "centre") == 0;
        const QImage shown = image.copy(box);
        long long best = std::numeric_limits<long long>::max();
        int bestIndex = -1;
        for (int i = 12; i < argc; ++i) {
            const QString text = QString::fromUtf8(argv[i]);
            const long long d =
                Distance(shown, Render(text, font, colour, box.width(), box.height(), centre));
            std::fprintf(stderr, "fuwa_probe: %lld %s\n", d, argv[i]);
            if (d < best) best = d, bestIndex = i;
        }
        std::printf("%s\n", argv[bestIndex]);
        return 0;
    }
    if (cmd == "prompt" && argc == 8) {
        fuwa::InstallFontSubstitutions();
        const QImage image = Load(argv[2]);
        if (image.isNull()) return 1;
        const QRect box(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
        const std::string list = argv[7];
        if (list != "words" && list != "sentences") return Usage();
        const auto prompts = list == "words" ? fuwa::texts::Words() : fuwa::texts::Sentences();
        const fuwa::Font design = fuwa::MainElement(fuwa::el::Reading).font;
        const QFont font = fuwa::MakeFont(design);
        const QFontMetrics fm(font);
        const std::vector<QImage> lines = InkLines(image.copy(box), design.pixelHeight);
        if (lines.empty()) return 1;
        long long best = std::numeric_limits<long long>::max();
        std::string_view found;
        // Only the breaks and readings whose width is near the ink's are drawn:
        // a mark at either end of a line (「 or 、) leaves up to half a
        // character or more of it blank.
        const auto near = [&](const QString& text, const QImage& ink) {
            const int advance = fm.horizontalAdvance(text);
            return ink.width() <= advance + 2 && ink.width() >= advance - 2 * design.pixelHeight - 2;
        };
        for (const fuwa::texts::Prompt& prompt : prompts) {
            const QString reading =
                QString::fromUtf8(prompt.reading.data(), qsizetype(prompt.reading.size()));
            for (qsizetype cut = lines.size() == 1 ? reading.size() : 1; cut <= reading.size(); ++cut) {
                const QString first = reading.left(cut), second = reading.mid(cut);
                if ((lines.size() == 2) == second.isEmpty() || !near(first, lines[0])) continue;
                if (lines.size() == 2 && !near(second, lines[1])) continue;
                const auto d = LineDistance(first, font, lines[0]);
                const auto e = lines.size() == 2 ? LineDistance(second, font, lines[1]) : std::optional(0LL);
                if (d && e && *d + *e < best) best = *d + *e, found = prompt.reading;
            }
        }
        if (found.empty()) return 1;
        std::fprintf(stderr, "fuwa_probe: %lld off\n", best);
        const fuwa::reading::Typing typing(found);
        std::printf("%s\t%s\n", std::string(found).c_str(), std::string(typing.rest()).c_str());
        return 0;
    }
    return Usage();
}
