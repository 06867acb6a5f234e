# The everyday commands; CMake does the real work in build/.
BUILD_DIR ?= build
# Parallel build and test jobs: every core by default; JOBS=6 on a shared machine.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_DIR := $(BUILD_DIR)/demo
DEMO_MACHINE := examples/odd.tm

SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS ?= definition_fuzzer tile_set_fuzzer kinetic_fuzzer
BENCH_DIR ?= build-bench
# Extra CMake settings, e.g. CMAKE_ARGS=-DBRICKWEAVE_WERROR=ON as CI passes.
CMAKE_ARGS ?=
# The tests need GoogleTest; a plain build and the demo build them only where it is found.
TESTS_SETTING :=

# The peer simulators xgrow and rgrow, built from their snapshots into
# $(BUILD_DIR)/peers for the peer tests (make peers).
PEERS_SRC ?= $(firstword $(wildcard ../shared/peers /work/shared/peers))

.PHONY: all build test test-sanitize peers fuzz bench demo install format format-check clean

all: build

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(TESTS_SETTING) $(CMAKE_ARGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: TESTS_SETTING := -DBRICKWEAVE_TESTS=ON
test: build
	@BRICKWEAVE_REQUIRE_BROWSER=0 bash tests/browser/run.sh --prepare || true
	@bash tests/peers/find.sh --say $(BUILD_DIR)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The same tests under the address and undefined-behaviour sanitizers.
test-sanitize:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKWEAVE_SANITIZE=ON -DBRICKWEAVE_TESTS=ON $(CMAKE_ARGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

peers:
	@[ -n "$(PEERS_SRC)" ] || { echo "make peers: no peer sources; set PEERS_SRC to the folder of xgrow/ and rgrow/"; exit 1; }
	sh $(PEERS_SRC)/xgrow/build.sh $(BUILD_DIR)/peers
	JOBS=$(JOBS) sh $(PEERS_SRC)/rgrow/build.sh $(BUILD_DIR)/peers

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS,
# starting from fuzz-out/<fuzzer>/corpus (seeded from examples/, the test
# fixtures, fuzz/corpus/<fuzzer> and generated tile sets); findings land in
# fuzz-out/.
fuzz:
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKWEAVE_FUZZ=ON -DBRICKWEAVE_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZERS) brickweave
	@for f in $(FUZZERS); do \
	  mkdir -p fuzz-out/$$f/corpus fuzz-out/$$f/crashes; \
	  bash fuzz/seed_corpus.sh $$f fuzz-out/$$f/corpus $(FUZZ_DIR)/src/driver/brickweave; \
	  echo "== $$f for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_DIR)/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -dict=fuzz/$${f%_fuzzer}.dict \
	    -artifact_prefix=fuzz-out/$$f/crashes/ -print_final_stats=1 fuzz-out/$$f/corpus || exit 1; \
	done

# A release build of the programs and the benchmarks, then every figure with
# the command that produced it (see BENCHMARKS.md).
bench:
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DBRICKWEAVE_BENCH=ON -DBRICKWEAVE_TESTS=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS)
	bash bench/run_all.sh $(BENCH_DIR)

# Only the two programs that the demo runs, not the tests and benchmarks.
demo:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target brickweave brickweave-sim
	@mkdir -p $(DEMO_DIR)
	$(BUILD_DIR)/src/driver/brickweave -tm $(DEMO_MACHINE) -out $(DEMO_DIR)/odd_tiles.txt -seed $(DEMO_DIR)/odd_seed.txt
	@echo "Tile set: $(DEMO_DIR)/odd_tiles.txt"
	@echo "Seed:     $(DEMO_DIR)/odd_seed.txt"
	$(BUILD_DIR)/src/driver/brickweave-sim -tiles $(DEMO_DIR)/odd_tiles.txt -seed $(DEMO_DIR)/odd_seed.txt -tm $(DEMO_MACHINE) -values 8 -svg $(DEMO_DIR)/assembly.svg -html $(DEMO_DIR)/assembly.html
	@echo "Picture:  $(DEMO_DIR)/assembly.svg"
	@echo "Viewer:   $(DEMO_DIR)/assembly.html (open it in a browser)"

install: build
	cmake --install $(BUILD_DIR) --prefix $(or $(PREFIX),/usr/local)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Fails, naming each place, when a tracked C++ file differs from its formatted form.
format-check:
	clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(BENCH_DIR) fuzz-out
