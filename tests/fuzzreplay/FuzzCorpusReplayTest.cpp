// Every input of every fuzz corpus, fed once to the entry its fuzz target runs, so a fault the
// fuzzer found and that was fixed stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fuzz/targets/FuzzTargets.h"
#include "platform/core/Log.h"

namespace sf {
namespace fuzz {

// Names the target in a failing test's parameters.
inline void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

}  // namespace fuzz
namespace {

const std::filesystem::path kCorpora = SQUADFORGE_FUZZ_CORPUS;

std::vector<std::filesystem::path> Inputs(std::string_view target) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpora / target)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzCorpusReplay, EveryTargetHasACorpusAndEveryCorpusATarget) {
    std::set<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpora)) {
        if (entry.is_directory()) folders.insert(entry.path().filename().string());
    }
    std::set<std::string> targets;
    for (const fuzz::Target& target : fuzz::Targets()) targets.emplace(target.name);
    EXPECT_EQ(folders, targets);
    for (const std::string& name : targets) {
        if (folders.count(name)) {
            EXPECT_FALSE(Inputs(name).empty()) << name;
        }
    }
}

class FuzzCorpusReplay : public ::testing::TestWithParam<fuzz::Target> {
protected:
    // The readers log every refusal; the replay only cares whether they keep their promises.
    FuzzCorpusReplay() { previous_ = Log::SetSink([](LogLevel, std::string_view) {}); }
    ~FuzzCorpusReplay() override { Log::SetSink(std::move(previous_)); }

private:
    Log::Sink previous_;
};

TEST_P(FuzzCorpusReplay, EveryInputIsHandled) {
    const fuzz::Target& target = GetParam();
    for (const std::filesystem::path& file : Inputs(target.name)) {
        const std::vector<std::uint8_t> bytes = Bytes(file);
        try {
            target.run(bytes);
        } catch (const std::exception& e) {
            ADD_FAILURE() << file.filename().string() << ": " << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, FuzzCorpusReplay, ::testing::ValuesIn(fuzz::Targets().begin(), fuzz::Targets().end()),
                         [](const ::testing::TestParamInfo<fuzz::Target>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace sf
