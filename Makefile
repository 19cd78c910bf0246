# Every target installs what a fresh Debian machine lacks, then builds.
BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_PARALLEL ?= 6
FUZZ_TARGETS ?=
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local

.PHONY: all deps build play install package test test-release test-asan bench fuzz format clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSQUADFORGE_WERROR=ON

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/squadforge

# PREFIX/bin/squadforge, its assets in PREFIX/share/squadforge, a menu entry and icons.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package in $(BUILD) from the same rules.
package: build
	cd $(BUILD) && cpack -G DEB

test: test-release test-asan

test-release: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSQUADFORGE_WERROR=ON -DSQUADFORGE_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	# The graphics driver loads and unloads modules with thread-local storage; the leak checker's
	# record of such storage goes stale and crashes its stop-the-world, so it is not tracked.
	ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DSQUADFORGE_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target squadforge_bench
	$(BENCH_BUILD)/bench/squadforge_bench

# Not part of test: every fuzz target for FUZZ_SECONDS (default 10 minutes), FUZZ_PARALLEL at once;
# FUZZ_TARGETS picks some (names of the folders under tests/fuzz/corpus). Needs clang, installed here.
fuzz: deps
	@scripts/install-fuzz-deps
	CC=clang-16 CXX=clang++-16 cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSQUADFORGE_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	tests/fuzz/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_PARALLEL) $(FUZZ_TARGETS)

format:
	find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
