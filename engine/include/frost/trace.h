#pragma once
// The trace: JSON Lines, one event a line, each with "f" (frame), "t" (seconds since launch, three
// decimals) and "ev". Engine parts write their events here; hosts may add their own.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace frost {

class Node;

class TraceEvent {
public:
    explicit TraceEvent(const char* ev);
    TraceEvent& str(const char* key, const std::string& v);
    TraceEvent& num(const char* key, double v);  // up to 4 decimals where needed
    TraceEvent& integer(const char* key, long long v);
    TraceEvent& boolean(const char* key, bool v);
    TraceEvent& null(const char* key);
    TraceEvent& nums(const char* key, const std::vector<double>& v);
    void emit();  // writes the line if a trace is open
    const std::string& body() const { return body_; }

private:
    std::string body_;
};

class Trace {
public:
    static Trace& instance();
    void open(std::FILE* f) {  // not owned; nullptr closes
        out_ = f;
        failed_ = false;
        error_ = 0;
    }
    bool isOpen() const { return out_ != nullptr; }
    void write(const std::string& eventBody);  // adds f and t
    // A line could not be written (a closed pipe, a full disk); errno of the first failure.
    bool failed() const { return failed_; }
    int error() const { return error_; }
    // The game's globals for the "globals" event of a dump.
    void setGlobalsWriter(std::function<void(TraceEvent&)> w) { globals_ = std::move(w); }
    // Writes one "node" event per node of the running scene in drawing order, then of the open
    // overlay if any, then "globals".
    void dump();

private:
    std::FILE* out_ = nullptr;
    bool failed_ = false;
    int error_ = 0;
    std::function<void(TraceEvent&)> globals_;
};

// The text as the inside of a JSON string. Bytes that are not UTF-8 become U+FFFD, so the
// trace stays valid UTF-8 whatever a script or a file name holds.
std::string jsonEscape(const std::string& s);

}  // namespace frost
