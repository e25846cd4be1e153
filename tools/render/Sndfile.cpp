/*
 * Tidies libsndfile's error text into one line and owns the process-wide lock for opening files.
 */
#include "Sndfile.h"

namespace morvanta {

std::string sndfileError(SNDFILE* file)
{
    std::string text = sf_strerror(file);
    while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

std::mutex& sndfileOpening()
{
    // Constructed once, on first use, even with threads racing.
    static std::mutex opening;
    return opening;
}

} // namespace morvanta
