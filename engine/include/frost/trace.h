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
    void open(std::FILE* f) { out_ = f; }  // not owned; nullptr closes
    bool isOpen() const { return out_ != nullptr; }
    void write(const std::string& eventBody);  // adds f and t
    // The game's globals for the "globals" event of a dump.
    void setGlobalsWriter(std::function<void(TraceEvent&)> w) { globals_ = std::move(w); }
    // Writes one "node" event per node of the running scene in drawing order, then of the open
    // overlay if any, then "globals".
    void dump();

private:
    std::FILE* out_ = nullptr;
    std::function<void(TraceEvent&)> globals_;
};

std::string jsonEscape(const std::string& s);

}  // namespace frost
