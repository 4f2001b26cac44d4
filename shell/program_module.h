// The program itself, Qt and all, is a module that the launcher loads once
// it has put the splash's last picture on the screen: loading Qt and the
// libraries it brings takes longer than showing the picture does. No Qt here.
#pragma once

namespace fuwa {

class EarlySplash;

// Runs the program as main() would; `early` is the picture the launcher
// shows (null: none), handed over once the real splash is painted.
extern "C" using ProgramMainFn = int(*)(int argc, char** argv, EarlySplash* early);
inline constexpr const char* kProgramMainSymbol = "fuwa_program_main";
inline constexpr const char* kProgramModuleName = "fuwarin-program.so";

}  // namespace fuwa
