# make run: install what is missing, build, start the window.
# make test: install what is missing, build, run every test.
# make bench: install the reference tools, build optimised, time against them.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test bench build deps deps-test deps-bench clean

run: deps build
	./$(BUILD)/src/app/quarn

test: deps-test build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: deps-bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUARN_TESTS=OFF -DQUARN_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target quarn-find quarn-grid-bench
	bench/run.sh build-bench/src/cli/quarn-find build-bench/quarn-grid-bench

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

deps:
	scripts/install-deps.sh build

deps-test:
	scripts/install-deps.sh test

deps-bench:
	scripts/install-deps.sh bench

clean:
	rm -rf $(BUILD) build-bench
