# make run: set up, build and start Korvane.  make test: set up, build and run every test.
# make fuzz: build the libFuzzer targets with clang and run each for FUZZ_SECONDS.
# make bench: build optimised and run every benchmark of bench/ (not part of make test).
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
RUN_DIR := build/run
TEST_DIR := build/test
FUZZ_DIR := build/fuzz
BENCH_DIR := build/bench

.PHONY: deps run test fuzz bench clean

deps:
	@scripts/install-deps

$(RUN_DIR)/build.ninja: | deps
	cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_TESTS=OFF

$(TEST_DIR)/build.ninja: | deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_WERROR=ON

run: deps $(RUN_DIR)/build.ninja
	cmake --build $(RUN_DIR) -j $(JOBS)
	@if [ -x $(RUN_DIR)/bin/korvane ]; then $(RUN_DIR)/bin/korvane; \
	else echo "Korvane has no window yet: the libraries are built in $(RUN_DIR)/bin."; fi

# Every test runs once: the window tests wait on the very state they check, so a loaded
# machine makes them slower, never wrong, and a failure is a fault to mend.
test: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_TESTS=OFF \
	  -DKORVANE_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	fuzz/run_all.sh $(FUZZ_DIR)/fuzz $(FUZZ_SECONDS) fuzz/seeds fuzz/crashers build/fuzz-corpus

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF -DKORVANE_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	bench/run_all.sh $(BENCH_DIR)

clean:
	rm -rf build
