// Where the program and what it keeps live on disk: the one place that reads
// HOME and the XDG base directory variables.
#pragma once

#include <filesystem>

namespace fuwa {

// The folder of the running program: sounds that lie beside it are played
// instead of the installed ones.
std::filesystem::path ProgramDir();

// The program's folders by the XDG rules: $XDG_DATA_HOME/fuwarin,
// $XDG_CACHE_HOME/fuwarin and $XDG_CONFIG_HOME/fuwarin when the variable is an
// absolute path, else ~/.local/share/fuwarin, ~/.cache/fuwarin and
// ~/.config/fuwarin. The home folder is HOME when that is an absolute path,
// else the one the user database gives; without either, the folder is empty:
// nothing is kept there.
std::filesystem::path UserDataDir();
// What the program can make again (the rendered tune).
std::filesystem::path UserCacheDir();
// The user's settings.
std::filesystem::path UserConfigDir();

// The history of finished drills, in the data folder; empty when that is.
std::filesystem::path HistoryFile();
// The menu's choices, in the configuration folder; empty when that is.
std::filesystem::path MenuMemoryFile();

// Earlier versions kept a picture of the splash in the cache folder; it is
// no longer read, so it goes without a word.
void ForgetOldSplashPicture(const std::filesystem::path& cacheDir);

}  // namespace fuwa
