// The word and sentence drills in the window, with the real fonts (run at
// 1024 x 768, at 800 x 600 and at scale 2): every sentence and the longest
// words fit the box, which stays whole on the window, and the reading and
// the romaji under it stand whole on the window, clear of the box, of the
// bars and of each other, from the first key to the last.
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "shell_test.h"
#include "texts.h"

using namespace fuwa;
using fuwa::test::Harness;
using fuwa::test::InkOf;
using fuwa::test::Name;
using fuwa::test::PlaceOf;

namespace {

class PromptDrill {
public:
    PromptDrill(Harness& h, int mode)
        : h_(h), prompts_(mode == mode::Words ? texts::Words() : texts::Sentences()) {
        // The drill's order: by the readings' lengths, ties as listed.
        for (std::size_t i = 0; i < prompts_.size(); ++i) {
            byLength_.push_back(i);
            index_[Key(prompts_[i].writing, prompts_[i].reading)] = i;
        }
        std::stable_sort(byLength_.begin(), byLength_.end(), [this](std::size_t a, std::size_t b) {
            return texts::Length(prompts_[a].reading) < texts::Length(prompts_[b].reading);
        });
        window_ = std::max<std::size_t>(1, prompts_.size() / 5);
        h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode);
        h.key(Qt::Key_F1);
        h.key(' ');
        start_ = h.clock.tick;
    }

    std::size_t count() const { return prompts_.size(); }
    std::size_t window() const { return window_; }
    // The prompt at `rank` in order of length.
    std::size_t ranked(std::size_t rank) const { return byLength_[rank]; }
    const texts::Prompt& prompt(std::size_t i) const { return prompts_[i]; }

    // The prompt on the screen, by its writing and its reading.
    std::size_t current() const {
        QString writing = h_.text(el::Label1);
        writing.remove(u'\r').remove(u'\n');
        const auto it = index_.find(Key(writing.toStdString(), std::string(h_.engine().prompts().reading())));
        return it == index_.end() ? SIZE_MAX : it->second;
    }

    // The clock where the next prompt comes from those from `rank` on.
    void drawFrom(std::size_t rank) {
        const std::size_t n = prompts_.size();
        const std::size_t from = std::min(rank, n - window_);
        const std::uint64_t span = n - window_;
        const std::uint64_t gone = span == 0 ? 0 : (from * 60'000 + span - 1) / span;
        h_.clock.tick = start_ + static_cast<std::uint32_t>(gone);
    }

    // Types the guide's rest, one key at a time, checking after each.
    template <class Check>
    void answer(const Check& check) {
        PracticeEngine& e = h_.engine();
        const int asked = e.QuestionCount;
        // a copy: each key changes what the guide points into
        const std::string keys(e.prompts().guide().rest);
        for (std::size_t k = 0; k < keys.size() && e.QuestionCount == asked; ++k) {
            QVERIFY(e.FormKeyPress(static_cast<unsigned char>(keys[k])));
            if (e.QuestionCount == asked) check();
        }
        QCOMPARE(e.QuestionCount, asked + 1);
    }

private:
    static std::string Key(std::string_view writing, std::string_view reading) {
        return std::string(writing) + '\t' + std::string(reading);
    }

    Harness& h_;
    std::span<const texts::Prompt> prompts_;
    std::vector<std::size_t> byLength_;
    std::map<std::string, std::size_t> index_;
    std::size_t window_ = 1;
    std::uint32_t start_ = 0;
};

}  // namespace

class PromptTest : public QObject {
    Q_OBJECT

    // The box whole on the window and about its centre, the prompt's ink
    // inside its inner panel; the reading under the box and the guide under
    // that, each whole on the window and above the bars, none over another.
    static void fits(Harness& h, std::size_t prompt, const QString& what) {
        QWidget& form = *h.form;
        const QByteArray why = what.toUtf8();
        QVERIFY2(prompt != SIZE_MAX, why.constData());
        const QRect window = form.rect();
        const QRect bars = h.w(el::ProgressBar1)->geometry().united(h.w(el::ProgressBar2)->geometry());
        const QRect box = h.w(el::Panel6)->geometry();
        const QRect inner = PlaceOf(*h.w(el::Panel7), form);
        const QRect label = PlaceOf(*h.w(el::Label1), form);
        const QRect ink = InkOf(*h.as<FuwaLabel>(el::Label1), form);
        const auto say = [&](const char* of, const QRect& r) {
            return QStringLiteral("%1: %2 at %3 (box %4)").arg(what, of, Name(r), Name(box)).toUtf8();
        };
        QVERIFY2(window.contains(box), say("the box", box).constData());
        QVERIFY2(!box.intersects(bars), say("the box", box).constData());
        QVERIFY2(qAbs(box.center().x() - window.center().x()) <= 1, say("the box", box).constData());
        QVERIFY2(inner.contains(label), say("the prompt", label).constData());
        QVERIFY2(inner.contains(ink), say("the prompt's ink", ink).constData());
        QVERIFY2(h.shown(el::Label1), why.constData());

        const QRect reading = h.w(el::Reading)->geometry();
        QVERIFY2(h.shown(el::Reading), why.constData());
        QVERIFY2(window.contains(reading), say("the reading", reading).constData());
        QVERIFY2(reading.top() > box.bottom(), say("the reading", reading).constData());
        QVERIFY2(!reading.intersects(bars), say("the reading", reading).constData());
        QVERIFY2(window.contains(InkOf(*h.as<FuwaLabel>(el::Reading), form)),
                 say("the reading's ink", reading).constData());
        QRect guide;
        for (Element e : {el::Romaji, el::RomajiRest}) {
            if (!h.shown(e)) continue;
            const QRect r = h.w(e)->geometry();
            QVERIFY2(window.contains(r), say(e.name.data(), r).constData());
            QVERIFY2(r.top() > reading.bottom(), say(e.name.data(), r).constData());
            QVERIFY2(!r.intersects(bars), say(e.name.data(), r).constData());
            QVERIFY2(!r.intersects(guide), say(e.name.data(), r).constData());
            guide |= r;
        }
        QVERIFY2(h.shown(el::RomajiRest), why.constData());
        // Nothing was missed: the wrong key has no place to take.
        QVERIFY2(!h.shown(el::Label2) || h.text(el::Label2).isEmpty(), why.constData());
    }

    // Every prompt of `ranks` (in order of length) comes, and fits with each
    // key typed towards it.
    static void everyPromptFits(int mode, std::size_t firstRank) {
        Harness h;
        QVERIFY(h.start());
        PromptDrill d(h, mode);
        std::vector<bool> seen(d.count(), false);
        std::size_t shown = d.current();
        int asked = 0;
        for (std::size_t rank = firstRank; rank < d.count(); ++rank) {
            const std::size_t wanted = d.ranked(rank);
            for (std::size_t k = 0; !seen[wanted] && k < 40 * d.window(); ++k) {
                const texts::Prompt& p = d.prompt(shown);
                const QString what = ToQString(p.writing);
                fits(h, shown, what);
                if (QTest::currentTestFailed()) return;
                seen[shown] = true;
                d.drawFrom(rank);
                d.answer([&] { fits(h, shown, what); });
                if (QTest::currentTestFailed()) return;
                shown = d.current();
                ++asked;
            }
            QVERIFY2(seen[wanted], d.prompt(wanted).writing.data());
        }
        fits(h, d.current(), h.text(el::Label1));
        qInfo("%d prompts", asked);
    }

private slots:
    void screen() {
        const QScreen* s = QGuiApplication::primaryScreen();
        qInfo("%d x %d at %g", s->geometry().width(), s->geometry().height(), s->devicePixelRatio());
    }

    void everySentenceFits() { everyPromptFits(mode::Sentences, 0); }

    // The longest fifth of the words, those the last of the minute draws from.
    void theLongestWordsFit() {
        const std::size_t n = texts::Words().size();
        everyPromptFits(mode::Words, n - std::max<std::size_t>(1, n / 5));
    }
};

FUWA_TEST_MAIN(PromptTest)
#include "prompt_test.moc"
