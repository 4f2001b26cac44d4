#include "texts.h"

#include <algorithm>

namespace fuwa::texts {

// Written at build time from the list files.
extern const std::string_view kWordsFile;
extern const std::string_view kSentencesFile;

namespace {

// An ASCII space at either end of a field is an editing slip, not text.
bool Trimmed(std::string_view field) { return !field.empty() && field.front() != ' ' && field.back() != ' '; }

}  // namespace

List Parse(std::string_view file) {
    List list;
    std::size_t number = 0;
    while (!file.empty()) {
        const std::size_t end = std::min(file.find('\n'), file.size());
        std::string_view line = file.substr(0, end);
        file.remove_prefix(std::min(end + 1, file.size()));
        ++number;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t tab = line.find('\t');
        const std::string_view writing = line.substr(0, tab);
        const std::string_view reading = tab == line.npos ? std::string_view{} : line.substr(tab + 1);
        if (Trimmed(writing) && Trimmed(reading) && reading.find('\t') == reading.npos)
            list.prompts.push_back({writing, reading});
        else
            list.malformed.push_back(number);
    }
    return list;
}

std::string_view WordsFile() { return kWordsFile; }
std::string_view SentencesFile() { return kSentencesFile; }

std::span<const Prompt> Words() {
    static const List list = Parse(kWordsFile);
    return list.prompts;
}

std::span<const Prompt> Sentences() {
    static const List list = Parse(kSentencesFile);
    return list.prompts;
}

std::size_t Length(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace fuwa::texts
