// The libFuzzer entry of one target; SQUADFORGE_FUZZ_TARGET names it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/targets/FuzzTargets.h"
#include "platform/core/Log.h"

namespace {

const sf::fuzz::Target* target = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    target = sf::fuzz::FindTarget(SQUADFORGE_FUZZ_TARGET);
    if (!target) {
        std::fprintf(stderr, "no fuzz target \"%s\"\n", SQUADFORGE_FUZZ_TARGET);
        std::exit(2);
    }
    // Readers log every refusal; millions of lines would only slow the run.
    sf::Log::SetSink([](sf::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    target->run({data, size});
    return 0;
}
