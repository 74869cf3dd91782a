#pragma once
// Every test fails on an error line of the engine's log that it did not ask
// for (tests/support/test_main.cpp watches the log). A test whose subject is an
// error says so with one of these, for as long as it lives:
//
//     test::ExpectErrors expected({"cannot copy an empty template"});
//
// Error lines that contain one of the parts are expected; each part must be met
// at least once before the object goes, or the test fails as well.

#include <string>
#include <vector>

namespace test {

class ExpectErrors {
public:
    explicit ExpectErrors(std::vector<std::string> parts);
    ~ExpectErrors();
    ExpectErrors(const ExpectErrors&) = delete;
    ExpectErrors& operator=(const ExpectErrors&) = delete;

private:
    int id_;
};

}  // namespace test
