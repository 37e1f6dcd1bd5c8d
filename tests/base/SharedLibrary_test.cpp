// A library opened while the program runs: its functions are found and work; a missing
// function or library leaves nulls and says the library is not complete.
#include "base/SharedLibrary.h"

#include <gtest/gtest.h>

#include <string>

#include "../WasmSkip.h"
#include "base/Log.h"

namespace {

using Cosine = double (*)(double);

// A missing library and a missing function must look the same to the caller: a null pointer and an
// incomplete library.
TEST(SharedLibrary, FindsWhatIsThereAndNullsWhatIsNot) {
    VANTREL_SKIP_ON_WASM("no shared libraries");
    vt::Log::setQuiet(true);
    struct Case {
        const char* soname;
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"libm.so.6", "cos", true},
        {"libm.so.6", "no_such_function_here", false},
        {"libno-such-library.so.9", "cos", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.soname) + " " + c.name);
        vt::SharedLibrary library(c.soname, "the test goes on");
        // Starts as a non-null marker, so a null afterwards proves that find wrote it and did not
        // just leave the variable alone.
        Cosine cosine = reinterpret_cast<Cosine>(1);
        library.find(c.name, cosine);
        EXPECT_EQ(cosine != nullptr, c.found);
        EXPECT_EQ(library.isComplete(), c.found);
        // Only a found function may be called; a cosine of 1 at zero shows that the address leads
        // to the right kind of function.
        if (cosine) {
            EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
        }
    }
}

// The missing name is looked up between two good ones, so the later success with sin must not turn
// the library complete again.
TEST(SharedLibrary, OneMissingNameLeavesItIncompleteThoughOthersAreFound) {
    VANTREL_SKIP_ON_WASM("no shared libraries");
    vt::Log::setQuiet(true);
    vt::SharedLibrary library("libm.so.6", "the test goes on");
    Cosine cosine = nullptr, missing = nullptr, sine = nullptr;
    library.find("cos", cosine);
    library.find("no_such_function_here", missing);
    library.find("sin", sine);
    EXPECT_NE(cosine, nullptr);
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(sine, nullptr);
    EXPECT_FALSE(library.isComplete());
}

}  // namespace
