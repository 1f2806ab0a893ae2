#pragma once

// The machine-readable line of a bench's headline figure, one per figure,
// besides the bench's own table:
//
//   RESULT<TAB>figure<TAB>target<TAB>measured<TAB>verdict
//
// verdict is "ok", "OVER", or "-" for a figure without a target.
// tools/bench-report.sh gathers these lines from every bench into one table.

#include <cstdarg>
#include <cstdio>
#include <string>

namespace bench {

inline const char *Verdict(bool withinTarget)
{
    return withinTarget ? "ok" : "OVER";
}

// printf-style formatting into a string (figures, targets and values).
inline std::string Format(const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Tabs and line breaks would split the line's fields: they become spaces.
inline std::string OneField(std::string text)
{
    for (char &c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text.empty() ? std::string("-") : text;
}

inline void Result(const std::string &figure, const std::string &target, const std::string &measured,
                   const char *verdict)
{
    std::printf("RESULT\t%s\t%s\t%s\t%s\n", OneField(figure).c_str(), OneField(target).c_str(),
                OneField(measured).c_str(), verdict);
    std::fflush(stdout);
}

// A figure without a target.
inline void Result(const std::string &figure, const std::string &measured)
{
    Result(figure, "-", measured, "-");
}

} // namespace bench
