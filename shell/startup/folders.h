// Where the program and what it keeps live on disk.
#pragma once

#include <filesystem>

namespace fuwa {

// The folder of the running program, without asking Qt (the history's
// export runs before there is an application).
std::filesystem::path ProgramDir();

// Where the program keeps what it can make again (the rendered tune):
// $XDG_CACHE_HOME/fuwarin, else ~/.cache/fuwarin; empty without a home.
std::filesystem::path UserCacheDir();

// Where the program keeps the user's settings: $XDG_CONFIG_HOME/fuwarin,
// else ~/.config/fuwarin; empty without a home.
std::filesystem::path UserConfigDir();

// $XDG_CONFIG_HOME/fuwarin/fuwarin.conf, else ~/.config/fuwarin/...; empty
// without a home.
std::filesystem::path MenuMemoryFile();

// Earlier versions kept a picture of the splash in the cache folder; it is
// no longer read, so it goes without a word.
void ForgetOldSplashPicture(const std::filesystem::path& cacheDir);

}  // namespace fuwa
