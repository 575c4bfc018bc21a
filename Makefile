# Two entry points for a fresh machine:
#   make run   installs what is missing, builds, and starts orvanda
#   make test  installs what is missing, builds, and runs every test
BUILD_DIR ?= build
# Debug keeps assertions on for the tests; -g1 (line tables only) keeps the
# build quick on small machines.
BUILD_TYPE ?= Debug
JOBS ?= $(shell nproc)

.PHONY: run test build configure install bench clean fuzz test-sanitize

install:
	@bash tools/install.sh

configure: install
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/app/orvanda $(ARGS)

test: build
	@bash tools/check-library-cycles.sh $(BUILD_DIR)
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

# Every test under AddressSanitizer (leaks included) and the undefined-behaviour
# sanitizer, in its own tree; any report fails its test. Not part of `make
# test` or CI: run it before changes to threads or memory ownership.
test-sanitize: install
	@cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 -DORVANDA_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS=-fno-sanitize-recover=all -DCMAKE_C_FLAGS=-fno-sanitize-recover=all >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) --timeout 600

bench: install
	@cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-release -j $(JOBS) --target orvanda_benchmarks
	@build-release/benchmarks/orvanda_benchmarks

# The fuzz targets of tools/fuzz, built with clang in their own tree and run
# for FUZZ_SECONDS each (default 20). Not part of `make test` or CI.
fuzz:
	@bash tools/install.sh --fuzz
	@cmake -S . -B build-fuzz-clang -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVANDA_FUZZ=ON -DORVANDA_UNITY_BUILD=OFF \
	  -DORVANDA_TEST_PCH=OFF -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" >/dev/null
	@cmake --build build-fuzz-clang -j $(JOBS) --target orvanda_fuzzers
	@bash tools/fuzz/run.sh build-fuzz-clang $${FUZZ_SECONDS:-20}

clean:
	@rm -rf $(BUILD_DIR)
