# Two commands set up a fresh machine:
#   make run    install packages, build (Release), install the data sets, start Horavel
#   make test   install packages, build, run every test headless
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DATA_SOURCE ?=
FUZZ_SECONDS ?= 60

.PHONY: run test deps configure build data package bench test-asan fuzz clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

data: build
	@scripts/install-data $(BUILD_DIR) $(DATA_SOURCE)

run: build data
	$(BUILD_DIR)/app/program/horavel

test: build
	@scripts/run-tests $(BUILD_DIR)

# The Debian packages horavel and horavel-data, in BUILD_DIR; the data sets
# come from ../shared/data, or from DATA_SOURCE (a folder or URL).
package: build
	@$(if $(DATA_SOURCE),cmake -S . -B $(BUILD_DIR) -DHORAVEL_DATA_MIRROR=$(DATA_SOURCE) >/dev/null)
	@cmake --build $(BUILD_DIR) --target package

# The engine's tests once more, built with AddressSanitizer and UBSan.
test-asan: deps
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHORAVEL_ENGINE_ONLY=ON -DHORAVEL_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	@ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

# Every reader's libFuzzer target (clang, ASan, UBSan) for FUZZ_SECONDS each.
fuzz: deps
	@scripts/run-fuzzers $(FUZZ_SECONDS)

bench: build
	$(BUILD_DIR)/bench/horavel-bench
	/usr/bin/python3 bench/cli_vs_peers.py $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) build-fuzz
