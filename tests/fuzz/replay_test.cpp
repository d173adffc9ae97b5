// Replays the inputs a fuzz target once failed on, each as a test of its
// own named after the file. The target is linked in as it is fuzzed: its
// own checks abort the program on a wrong result, and the sanitizers on
// undefined behaviour or a bad memory access, so a kept input that fails
// again fails its test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace vx::test {
namespace {

namespace fs = std::filesystem;

#define VX_STRINGIFY(x) #x
#define VX_NAME_OF(x) VX_STRINGIFY(x)

class KeptInput : public testing::Test {
public:
    explicit KeptInput(fs::path path) : FPath(std::move(path)) {}

    void TestBody() override {
        std::ifstream in(FPath, std::ios::binary);
        ASSERT_TRUE(in) << FPath;
        std::stringstream data;
        data << in.rdbuf();
        const std::string input = data.str();
        const int result =
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        // libFuzzer reserves every result but 0 and -1.
        EXPECT_TRUE(result == 0 || result == -1) << result;
    }

private:
    fs::path FPath;
};

// A test name from the file's name: letters, digits and underscores.
std::string TestName(const fs::path& path) {
    std::string name = path.filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// One test per kept input; a folder without any fails, since then nothing
// guards the target's old faults.
const bool Registered = [] {
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(fs::path(VX_FUZZ_KEPT_INPUTS)))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& path : inputs)
        testing::RegisterTest(VX_NAME_OF(VX_FUZZ_TARGET), TestName(path).c_str(), nullptr, nullptr, __FILE__,
                              __LINE__, [=]() -> testing::Test* { return new KeptInput(path); });
    if (inputs.empty())
        testing::RegisterTest(VX_NAME_OF(VX_FUZZ_TARGET), "KeptInputs", nullptr, nullptr, __FILE__, __LINE__,
                              []() -> testing::Test* {
                                  struct TNone : testing::Test {
                                      void TestBody() override { FAIL() << "No kept inputs in " VX_FUZZ_KEPT_INPUTS; }
                                  };
                                  return new TNone();
                              });
    return true;
}();

}  // namespace
}  // namespace vx::test
