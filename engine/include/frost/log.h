#pragma once
// printf-style diagnostic log. Every line goes to the log sink (stderr by default) and to the trace.
#include <functional>
#include <string>

namespace frost {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Where lines go besides the trace; nullptr function restores stderr.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace frost
