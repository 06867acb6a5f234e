# The everyday commands; CMake does the real work in build/.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_DIR := $(BUILD_DIR)/demo
DEMO_MACHINE := examples/odd.tm

SANITIZE_DIR ?= build-sanitize

.PHONY: all build test test-sanitize demo install format clean

all: build

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The same tests under the address and undefined-behaviour sanitizers.
test-sanitize:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKWEAVE_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

demo: build
	@mkdir -p $(DEMO_DIR)
	$(BUILD_DIR)/src/driver/brickweave -tm $(DEMO_MACHINE) -out $(DEMO_DIR)/odd_tiles.txt -seed $(DEMO_DIR)/odd_seed.txt
	@echo "Tile set: $(DEMO_DIR)/odd_tiles.txt"
	@echo "Seed:     $(DEMO_DIR)/odd_seed.txt"

install: build
	cmake --install $(BUILD_DIR) --prefix $(or $(PREFIX),/usr/local)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
