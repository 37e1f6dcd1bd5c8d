#include "Trace.h"

Trace::~Trace() {
    if (!file_)
        return;
    flush();
    std::fclose(file_);
}

bool Trace::open(const std::string& path) {
    if (file_)
        std::fclose(file_);
    pending_.clear();
    file_ = std::fopen(path.c_str(), "w");
    // The lines are buffered here, whole; the stream's own buffer would cut them at its size.
    if (file_)
        std::setvbuf(file_, nullptr, _IONBF, 0);
    return file_ != nullptr;
}

void Trace::write(const char* type, const Fields& fields) {
    // A log line written while a line is being built (a field that logs) would interleave.
    if (!file_ || writing_)
        return;
    writing_ = true;
    line_.Clear();
    Writer w(line_);
    w.StartObject();
    w.Key("frame");
    w.Uint(frame_ ? frame_() : 0);
    w.Key("type");
    w.String(type);
    if (fields)
        fields(w);
    w.EndObject();
    pending_.append(line_.GetString(), line_.GetSize());
    pending_.push_back('\n');
    writing_ = false;
    if (pending_.size() >= FLUSH_BYTES)
        flush();
}

void Trace::flush() {
    if (!file_ || pending_.empty())
        return;
    std::fwrite(pending_.data(), 1, pending_.size(), file_);
    pending_.clear();
}
