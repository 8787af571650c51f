/*
 * Formats printf-style messages and passes each finished line to the installed sink, or to stderr
 * when none is set. The same line is then emitted as a trace event, so the sink runs before the
 * trace.
 */
#include "frost/log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "frost/trace.h"

namespace frost {

namespace {
std::function<void(const std::string&)>& sink() {
    // Allocated once and never freed, so code that runs during static destruction can still log.
    static auto* s = new std::function<void(const std::string&)>;
    return *s;
}
}  // namespace

void setLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

void log(const char* format, ...) {
    if (!format) return;
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string line;
    if (n < 0) {
        line = format;  // a broken format is still worth seeing
    } else if (static_cast<std::size_t>(n) < sizeof small) {
        line.assign(small, static_cast<std::size_t>(n));
    } else {
        // n excludes the terminator: 512 characters do not fit small and get 513 bytes here.
        std::vector<char> big(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        line.assign(big.data(), static_cast<std::size_t>(n));
    }
    va_end(again);
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    TraceEvent("log").str("text", line).emit();
}

}  // namespace frost
