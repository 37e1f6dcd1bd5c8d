#pragma once
// The headless driver's trace: JSON Lines, one object per line, each with "frame" and "type".
// Writers hand the other members as a small builder so every line is valid JSON whatever text
// (log lines, file names) goes into it.
//
// Lines are kept in memory until flush(), which the driver calls once a frame: a run that is
// killed still leaves every frame but the one it was in, each line whole.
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

    // Queues {"frame": F, "type": type, ...fields}.
    void write(const char* type, const Fields& fields = {});
    // Hands the queued lines to the file in one write.
    void flush();

private:
    // A frame that writes more than this (a dump, a burst of log lines) goes out early.
    static constexpr std::size_t FLUSH_BYTES = 1 << 16;

    std::FILE* file_ = nullptr;
    std::function<unsigned()> frame_;
    rapidjson::StringBuffer line_;  // reused: writing a line allocates nothing once warm
    std::string pending_;
    bool writing_ = false;
};
