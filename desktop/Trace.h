#pragma once
// The headless driver's trace: JSON Lines, one object per line, each with "frame" and "type".
// Writers hand the other members as a small builder so every line is valid JSON whatever text
// (log lines, file names) goes into it.
#include <cstdio>
#include <functional>
#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

class Trace {
public:
    using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
    using Fields = std::function<void(Writer&)>;

    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Opens (truncates) the file; false when it cannot be written. Without a file nothing is
    // written and every call is cheap.
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    void setFrameSource(std::function<unsigned()> frame) { frame_ = std::move(frame); }

    // Writes {"frame": F, "type": type, ...fields}.
    void write(const char* type, const Fields& fields = {});
    void flush();

private:
    std::FILE* file_ = nullptr;
    std::function<unsigned()> frame_;
    bool writing_ = false;
};
