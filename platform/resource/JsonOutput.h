#pragma once
// JsonOutput: a RapidJSON output stream that writes into a string the caller keeps, with room of
// its own for the writer's nesting stack. A document written again into the same string needs
// no heap once the string has grown to it: what the savers use for the files they write often.
//
//   vt::JsonOutput out(text);  // clears text, keeps its capacity
//   vt::JsonOutput::Writer<rapidjson::Writer> w(out, &out.stackAllocator(), vt::JsonOutput::DEPTH);
//
// Owns nothing but the nesting room; `text` must outlive it. One thread at a time.
#include <rapidjson/allocators.h>
#include <rapidjson/encodings.h>

#include <cstddef>
#include <string>

namespace vt {

class JsonOutput {
public:
    using Ch = char;
    // Nesting levels the room holds at first (the saved files nest three); deeper documents
    // still work, with the stack on the heap.
    static constexpr std::size_t DEPTH = 8;
    using StackAllocator = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;
    // RapidJSON's Writer or PrettyWriter over this stream with its stack in the room.
    template <template <class, class, class, class, unsigned> class W>
    using Writer = W<JsonOutput, rapidjson::UTF8<>, rapidjson::UTF8<>, StackAllocator, 0>;

    explicit JsonOutput(std::string& text) : text_(text) { text_.clear(); }
    JsonOutput(const JsonOutput&) = delete;
    JsonOutput& operator=(const JsonOutput&) = delete;

    void Put(char c) { text_.push_back(c); }
    void Flush() {}
    StackAllocator& stackAllocator() { return allocator_; }

private:
    std::string& text_;
    alignas(std::max_align_t) char room_[512];
    StackAllocator allocator_{room_, sizeof room_};
};

}  // namespace vt
