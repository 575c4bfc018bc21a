# Two entry points for a fresh machine:
#   make run   installs what is missing, builds, and starts orvanda
#   make test  installs what is missing, builds, and runs every test
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: run test build configure install bench clean

install:
	@bash tools/install.sh

configure: install
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/app/orvanda $(ARGS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target orvanda_benchmarks
	@$(BUILD_DIR)/benchmarks/orvanda_benchmarks

clean:
	@rm -rf $(BUILD_DIR)
