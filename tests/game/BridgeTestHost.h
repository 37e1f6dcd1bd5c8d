#pragma once
// A Java host for the game's tests: answers with the values in `answers` (by method name),
// records every call as "method[args]", and is installed for the test's lifetime.
#include <map>
#include <string>
#include <vector>

#include "java/JavaCaller.h"

namespace vttest {

class BridgeTestHost : public vt::JavaHost {
public:
    BridgeTestHost() { vt::JavaCaller::setHost(this); }
    ~BridgeTestHost() override { vt::JavaCaller::setHost(nullptr); }

    // Methods with these names exist; the value is the text or boolean they answer.
    std::map<std::string, vt::JavaResult> answers;
    std::vector<vt::JavaCall> calls;

    vt::JavaResult callStatic(const vt::JavaCall& call, vt::JavaReturn) override {
        calls.push_back(call);
        auto it = answers.find(call.method);
        return it == answers.end() ? vt::JavaResult{} : it->second;
    }
    void answerText(const std::string& method, std::string text) {
        answers[method] = {true, false, std::move(text)};
    }
    void answerBool(const std::string& method, bool value) { answers[method] = {true, value, {}}; }
    void knows(const std::string& method) { answers[method] = {true, false, {}}; }

    std::vector<std::string> callNames() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.method + c.argsJson());
        return out;
    }
    std::size_t count(const std::string& method) const {
        std::size_t n = 0;
        for (const auto& c : calls) n += c.method == method;
        return n;
    }
};

}  // namespace vttest
