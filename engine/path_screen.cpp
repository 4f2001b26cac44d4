// The path on the screen: where the learner stands when the drill is armed,
// and the key a drill unlocked on its results.
#include <string>

#include "practice.h"
#include "results.h"

namespace fuwa {

void PracticeEngine::setPathTarget(const path::Target& target) {
    pathTarget_ = target;
    setPathProgress({});
}

void PracticeEngine::setPathProgress(std::span<const path::KeyPresses> rows) {
    paths_.setHistory(rows, pathTarget_);
    const bool armed = !screen_.isEnabled(el::OKButton1);
    if (armed && !Running && questions_ == &paths_) showPathNote();
}

// Under the box, where the weak keys' note goes.
void PracticeEngine::showPathNote() {
    Screen& s = screen_;
    const path::Walk& walk = paths_.walk();
    const std::string note = path::Describe(walk.progress(), walk.target());
    if (s.text(el::PathNote) != note) s.setText(el::PathNote, note);
    s.setLeft(el::PathNote, Centred(s.screenWidth(), s.width(el::PathNote)));
    s.setTop(el::PathNote, s.top(el::Panel6) + s.height(el::Panel6) + kSpacing.weakNote);
    s.show(el::PathNote);
}

// Under the key panels, where the drills of keys give the keyboard check.
void PracticeEngine::showNewKey() {
    Screen& s = screen_;
    const char key = paths_.newKey();
    if (key == '\0') return;
    Text line;
    line << kNewKeyLine << std::string_view(&key, 1);
    s.setText(el::PathNote, line.view());
    s.setLeft(el::PathNote, Centred(s.screenWidth(), s.width(el::PathNote)));
    s.setTop(el::PathNote, s.top(el::PanelNigate) + s.height(el::PanelNigate) + kSpacing.layoutNote);
    s.show(el::PathNote);
}

}  // namespace fuwa
