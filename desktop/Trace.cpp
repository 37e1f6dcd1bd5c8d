#include "Trace.h"

Trace::~Trace() {
    if (file_) std::fclose(file_);
}

bool Trace::open(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Trace::write(const char* type, const Fields& fields) {
    // A log line written while a line is being built (a field that logs) would interleave.
    if (!file_ || writing_) return;
    writing_ = true;
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    w.Key("frame");
    w.Uint(frame_ ? frame_() : 0);
    w.Key("type");
    w.String(type);
    if (fields) fields(w);
    w.EndObject();
    std::fwrite(buffer.GetString(), 1, buffer.GetSize(), file_);
    std::fputc('\n', file_);
    writing_ = false;
}

void Trace::flush() {
    if (file_) std::fflush(file_);
}
