/*
 * Checks the layer that carries static calls to a Java host: it compares the arguments with the
 * JNI signature, passes the call on and turns the answer, or the lack of one, into a plain value.
 * A fake host records each call that reaches it, and log lines are caught in a list, so a test can
 * tell an answered call from one refused earlier or unknown to the host. Host, observer and log
 * sink are shared by the process, so the fixture clears them after each test. The JavaCall tests
 * at the end need none of this and look at a single call's JSON and signature.
 */
#include "java/JavaCaller.h"

#include <gtest/gtest.h>

#include <map>

#include "base/Log.h"

namespace {

// A host that knows only the methods it was given.
class FakeHost : public vt::JavaHost {
public:
    // The braces in the tests fill a result in this order: found, the boolean, the text and, where
    // given, the integer.
    std::map<std::string, vt::JavaResult> answers;  // by method name
    std::vector<vt::JavaCall> calls;
    vt::JavaResult callStatic(const vt::JavaCall& call, vt::JavaReturn) override {
        calls.push_back(call);
        auto it = answers.find(call.method);
        // A result made without values counts as not found, which is how the fake host reports a
        // method it was not given.
        return it == answers.end() ? vt::JavaResult{} : it->second;
    }
};

class JavaCallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        vt::JavaCaller::setHost(&host_);
        // The sink captures this, and the host pointer leads into the fixture too, so TearDown
        // must clear both before the fixture object goes away.
        vt::Log::setSink([this](const std::string& line) { logLines_.push_back(line); });
    }
    void TearDown() override {
        vt::JavaCaller::setHost(nullptr);
        vt::JavaCaller::setObserver({});
        vt::Log::setSink({});
    }
    FakeHost host_;
    std::vector<std::string> logLines_;
};

constexpr const char* kHost = "com/vantrel/game/VantrelActivity";

TEST_F(JavaCallerTest, PassesArgumentsAndReturnsTheHostsAnswers) {
    host_.answers["getText"] = {true, false, "Rate us"};
    host_.answers["isFirstLaunch"] = {true, true, ""};
    host_.answers["share"] = {true, false, ""};
    EXPECT_EQ(vt::JavaCaller::callStaticStringMethod(
                  kHost, "getText", "(Ljava/lang/String;)Ljava/lang/String;", {std::string("rateText")}),
              "Rate us");
    EXPECT_TRUE(vt::JavaCaller::callStaticBooleanMethod(kHost, "isFirstLaunch", "()Z"));
    vt::JavaCaller::callStaticVoidMethod(kHost, "share", "(I)V", {99});
    ASSERT_EQ(host_.calls.size(), 3u);
    EXPECT_EQ(host_.calls[0].argsJson(), "[\"rateText\"]");
    EXPECT_EQ(host_.calls[2].className, kHost);
    EXPECT_EQ(host_.calls[2].argsJson(), "[99]");
    // An answered call logs nothing, so the line counts in the other tests stand for missing or
    // refused calls.
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(JavaCallerTest, IntAnswersPassThroughAndAMissingOneIsZero) {
    host_.answers["playEffect"] = {true, false, "", 42};
    EXPECT_EQ(vt::JavaCaller::callStaticIntMethod("com/vantrel/game/HostAudio", "playEffect",
                                                  "(Ljava/lang/String;)I", {std::string("a.mp3")}),
              42);
    // The host was given no nextId. Zero can also be a real answer, so only the log line tells the
    // two apart.
    EXPECT_EQ(vt::JavaCaller::callStaticIntMethod(kHost, "nextId", "()I"), 0);
    EXPECT_EQ(logLines_.size(), 1u);
}

TEST_F(JavaCallerTest, MissingMethodsLogAndYieldTheEmptyDefaults) {
    EXPECT_EQ(vt::JavaCaller::callStaticStringMethod(kHost, "getAppVersionName", "()Ljava/lang/String;"), "");
    EXPECT_FALSE(vt::JavaCaller::callStaticBooleanMethod(kHost, "isFirstLaunch", "()Z"));
    vt::JavaCaller::callStaticVoidMethod(kHost, "showLeaderboards", "()V");
    // One line for each missing call, whatever its return type; the line names the method.
    EXPECT_EQ(logLines_.size(), 3u);
    EXPECT_NE(logLines_[0].find("getAppVersionName"), std::string::npos);
}

// A NUL inside a host's text would silently cut every C string made from it (the version in
// the telemetry URLs, the identifier buffers): such an answer is refused like a missing method.
TEST_F(JavaCallerTest, ATextAnswerWithANulByteIsLoggedAndGivesTheEmptyResult) {
    struct Case {
        std::string answer;
        std::string expected;
        bool logged;
    };
    // The lengths are given because a string made from the bare literal would end at the NUL:
    // "1.4", the NUL and "-beta" make 9 bytes. The NUL is tried in the middle, alone and at the
    // end, and an empty answer passes without a log line.
    const Case cases[] = {
        {std::string("1.4\0-beta", 9), "", true},
        {std::string("\0", 1), "", true},
        {std::string("device\0", 7), "", true},
        {"1.4-beta", "1.4-beta", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        // Starts the count again, so each case sees only its own line.
        logLines_.clear();
        host_.answers["getAppVersionName"] = {true, false, c.answer};
        EXPECT_EQ(vt::JavaCaller::callStaticStringMethod(kHost, "getAppVersionName", "()Ljava/lang/String;"),
                  c.expected)
            << c.answer.size() << " bytes";
        // Stops the test if no line came, because the checks below read logLines_[0].
        ASSERT_EQ(logLines_.size(), c.logged ? 1u : 0u) << c.answer.size() << " bytes";
        if (c.logged) {
            EXPECT_NE(logLines_[0].find("getAppVersionName"), std::string::npos) << logLines_[0];
            EXPECT_NE(logLines_[0].find("NUL"), std::string::npos) << logLines_[0];
        }
    }
}

TEST_F(JavaCallerTest, AMismatchedSignatureIsRefusedBeforeReachingTheHost) {
    // The method has an answer, so an empty call list means that the signature was refused, not
    // that the method was missing. The three calls pass a string for an int, an int for a float,
    // which is not converted, and expect void from a signature that returns a boolean.
    host_.answers["share"] = {true, false, ""};
    vt::JavaCaller::callStaticVoidMethod(kHost, "share", "(I)V", {std::string("99")});
    vt::JavaCaller::callStaticVoidMethod(kHost, "share", "(F)V", {99});
    vt::JavaCaller::callStaticVoidMethod(kHost, "share", "(I)Z", {99});
    EXPECT_TRUE(host_.calls.empty());
    EXPECT_EQ(logLines_.size(), 3u);
}

TEST_F(JavaCallerTest, TheObserverSeesEveryCallIncludingMissingOnes) {
    std::vector<std::string> seen;
    vt::JavaCaller::setObserver([&](const vt::JavaCall& c) { seen.push_back(c.method + c.argsJson()); });
    host_.answers["startOverAd"] = {true, false, ""};
    // The product is not exactly 0.68 as a float; the JSON writes it in short form.
    vt::JavaCaller::callStaticVoidMethod(kHost, "startOverAd", "(F)V", {1.7f * 0.4f});
    vt::JavaCaller::callStaticVoidMethod(kHost, "nope", "()V");
    EXPECT_EQ(seen, (std::vector<std::string>{"startOverAd[0.68]", "nope[]"}));
}

TEST(JavaCall, ArgumentsAsJson) {
    const vt::JavaCall call{"c", "m", "", {1, 0.4f, true, std::string("a\"b\\c\n\x01")}};
    EXPECT_EQ(call.argsJson(), "[1,0.4,true,\"a\\\"b\\\\c\\n\\u0001\"]");
    // JSON has no way to write infinity, so null takes its place and the text stays valid.
    EXPECT_EQ((vt::JavaCall{"c", "m", "", {std::numeric_limits<float>::infinity()}}.argsJson()), "[null]");
}

TEST(JavaCall, SignatureMatching) {
    struct Case {
        std::vector<vt::JavaArg> args;
        std::string signature;
        vt::JavaReturn result;
        bool matches;
    };
    const Case cases[] = {
        {{}, "()V", vt::JavaReturn::Void, true},
        {{}, "()Z", vt::JavaReturn::Boolean, true},
        {{}, "()Ljava/lang/String;", vt::JavaReturn::String, true},
        {{std::string("k")}, "(Ljava/lang/String;)Ljava/lang/String;", vt::JavaReturn::String, true},
        {{1, 2.0f, false}, "(IFZ)V", vt::JavaReturn::Void, true},
        {{std::string("f"), true, 1.0f}, "(Ljava/lang/String;ZF)I", vt::JavaReturn::Int, true},
        {{}, "()I", vt::JavaReturn::Boolean, false},
        {{}, "()Z", vt::JavaReturn::Int, false},
        {{1}, "(F)V", vt::JavaReturn::Void, false},
        {{1}, "()V", vt::JavaReturn::Void, false},
        {{}, "()V", vt::JavaReturn::String, false},
        {{}, "()", vt::JavaReturn::Void, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((vt::JavaCall{"c", "m", c.signature, c.args}.matchesSignature(c.result)), c.matches)
            << c.signature;
    }
}

}  // namespace
