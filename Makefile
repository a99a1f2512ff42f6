# make run    installs what is missing, builds, starts the program
# make test   installs what is missing, builds, runs every test (SANITIZE=1: ASan + UBSan build)
# make format formats every source file with clang-format (.clang-format)
# make bench  builds and runs the benchmarks (BENCH_ARGS=--benchmark_repetitions=3: medians of three)

SANITIZE ?= 0
JOBS ?= $(shell nproc)
BENCH_ARGS ?=

ifeq ($(SANITIZE),1)
BUILD_DIR := build-asan
CMAKE_FLAGS := -DTALISKOR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
BUILD_DIR := build
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif

.PHONY: all deps configure build run test bench format clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: Taliskor runs under Xvfb, on a virtual display that nobody can see."; \
	  echo "It keeps running until you stop it with Ctrl+C."; \
	  xvfb-run -a $(BUILD_DIR)/taliskor; \
	else \
	  $(BUILD_DIR)/taliskor; \
	fi

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen \
	  UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

bench: deps
	@bash scripts/install-deps.sh --bench
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALISKOR_BENCH=ON -DTALISKOR_TESTS=OFF
	cmake --build build-bench -j $(JOBS) --target taliskor_bench
	build-bench/bench/taliskor_bench $(BENCH_ARGS)

format: deps
	python3 scripts/check_format.py . --fix

clean:
	rm -rf build build-asan build-bench
