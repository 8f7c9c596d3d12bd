# make run: install what is missing, build, start the window.
# make test: install what is missing, build, run every test.
# make bench: install the reference tools, build optimised, time against them.
# make fuzz: install clang and libFuzzer, build fuzz/ with clang, run each target FUZZ_SECONDS.
# make tsan: build with ThreadSanitizer, run the core tests and the threaded search tests.
# make qt-windows: build Qt 6 for Windows (static, mingw-w64) into a cache outside the checkout.
# make windows: cross-build the core, the Windows layer, quarn-find.exe and the tests (mingw-w64),
#   and quarn.exe with its GUI tests when that Qt is in the cache.
# make test-windows: make windows, then run those tests under wine.
# make windows-dist: make windows, then the download quarn-VERSION-windows-x64.zip.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
FUZZ_BUILD := build-fuzz
TSAN_BUILD := build-tsan
WINDOWS_BUILD := build-windows
LINUX_FIND_BUILD := build-windows-linux-find
WINE_RUN := scripts/wine-run.sh $(CURDIR)/$(WINDOWS_BUILD)/wine-prefix

QT_WINDOWS_SCRIPT := scripts/build-qt-windows.sh
# The product's version, as CMakeLists.txt's project() line gives it.
VERSION := $(shell awk '/^project/ { print $$3; exit }' CMakeLists.txt)

.PHONY: run test bench fuzz tsan qt-windows windows test-windows windows-dist build deps \
  deps-test deps-bench deps-fuzz deps-windows deps-windows-qt clean

run: deps build
	./$(BUILD)/src/app/quarn

test: deps-test build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: deps-bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUARN_TESTS=OFF -DQUARN_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target quarn-find quarn-grid-bench quarn-adversarial-order \
	  quarn
	-cmake --build build-bench -j $(JOBS) --target quarn-slow-fs
	bench/run.sh build-bench/src/cli/quarn-find build-bench/quarn-grid-bench build-bench/src/app/quarn
	bench/slow_storage.sh build-bench/src/cli/quarn-find build-bench/quarn-slow-fs \
	  build-bench/src/app/quarn

# Each target grows its own corpus in $(FUZZ_BUILD)/corpus, starting from the seeds in
# fuzz/corpus; a failing input lands in $(FUZZ_BUILD)/artifacts and stops the run.
fuzz: deps-fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUARN_FUZZ=ON -DQUARN_GUI=OFF -DQUARN_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	mkdir -p $(FUZZ_BUILD)/artifacts
	set -e; for t in $$(cat $(FUZZ_BUILD)/fuzz/targets.txt); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  echo "fuzz_$$t: $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t- \
	    $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t 2>$(FUZZ_BUILD)/fuzz_$$t.log \
	    || { tail -n 60 $(FUZZ_BUILD)/fuzz_$$t.log; exit 1; }; \
	  grep -E '^(Done|stat::number_of_executed_units|#[0-9]+ *DONE)' $(FUZZ_BUILD)/fuzz_$$t.log || true; \
	done

# ThreadSanitizer (g++): the tests labelled "tsan" (tests/CMakeLists.txt: the core tests less
# the single-threaded mask stress, slow under TSan, and of the window tests those of the search
# thread); Qt is not built with TSan, so tests/tsan.supp mutes reports from inside its
# libraries. Thread leaks are not reports here: quarn-find ends at once when its reader goes
# away, leaving its walk threads unjoined by design.
tsan: deps-test
	cmake -S . -B $(TSAN_BUILD) -DQUARN_TSAN=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target search_tests results_tests shell_tests \
	  cli_tests app_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 report_thread_leaks=0 \
	  suppressions=$(CURDIR)/tests/tsan.supp" \
	  ctest --test-dir $(TSAN_BUILD) -L tsan --output-on-failure -j $(JOBS)

# Debian has no Qt for mingw-w64: `make qt-windows` builds one from Debian's source package into
# a cache outside the checkout ($$QUARN_QT_WINDOWS, default /var/cache/quarn-build), once per
# machine; most of an hour on two cores the first time, seconds after that.
qt-windows: deps-windows-qt
	$(QT_WINDOWS_SCRIPT)

# The Linux quarn-find that quarn-find.exe is compared with is built alone in its own folder
# (no window, no tests), so `make windows` leaves $(BUILD) as it is. With Qt for Windows in the
# cache, Qt's own toolchain file (which loads ours) finds it and the window is built too;
# without it the window is left out (QUARN_GUI=OFF), and this says so.
windows: deps-windows
	cmake -S . -B $(LINUX_FIND_BUILD) -DQUARN_GUI=OFF -DQUARN_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(LINUX_FIND_BUILD) -j $(JOBS) --target quarn-find
	set -e; qt="$$($(QT_WINDOWS_SCRIPT) --prefix)"; \
	if [ -f "$$qt/.complete" ]; then \
	  echo "Qt for Windows: $$qt (quarn.exe is built)"; \
	  toolchain="$$qt/lib/cmake/Qt6/qt.toolchain.cmake"; \
	  options="-DQT_CHAINLOAD_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake -DQUARN_GUI=ON"; \
	else \
	  echo "Qt for Windows is not in $$qt: quarn.exe is not built (make qt-windows builds it)"; \
	  toolchain="$(CURDIR)/cmake/mingw-w64-x86_64.cmake"; \
	  options="-DQUARN_GUI=OFF"; \
	fi; \
	fresh=; if [ "$$(cat $(WINDOWS_BUILD)/toolchain.txt 2>/dev/null)" != "$$toolchain" ]; then \
	  echo "Configuring $(WINDOWS_BUILD) afresh for $$toolchain"; fresh=--fresh; \
	fi; \
	cmake $$fresh -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$$toolchain $$options \
	  -DQUARN_LINUX_FIND=$(CURDIR)/$(LINUX_FIND_BUILD)/src/cli/quarn-find $(CMAKE_FLAGS); \
	echo "$$toolchain" >$(WINDOWS_BUILD)/toolchain.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The wine prefix is made once, before ctest starts the programs; they run one after the other
# (the parallel walk's tests want the cores to themselves), each ended after 15 minutes (the
# slowest takes under two), so a program that hangs under wine fails its test instead of holding
# CI; the wine server is stopped at the end, so nothing is left running.
test-windows: windows
	$(WINE_RUN) wineboot --init
	ctest --test-dir $(WINDOWS_BUILD) -L wine --output-on-failure --timeout 900; \
	  status=$$?; WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wine-prefix wineserver -k || true; \
	  exit $$status

# The Windows download: both programs stripped, how to start them, and the licence notices.
windows-dist: windows
	scripts/make-windows-dist.sh $(WINDOWS_BUILD) $(VERSION) "$$($(QT_WINDOWS_SCRIPT) --prefix)"

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

deps:
	scripts/install-deps.sh build

deps-test:
	scripts/install-deps.sh test

deps-bench:
	scripts/install-deps.sh bench

deps-fuzz:
	scripts/install-deps.sh fuzz

deps-windows:
	scripts/install-deps.sh windows

deps-windows-qt:
	scripts/install-deps.sh windows-qt

clean:
	rm -rf $(BUILD) build-bench $(FUZZ_BUILD) $(TSAN_BUILD) $(WINDOWS_BUILD) $(LINUX_FIND_BUILD) quarn-*-windows-x64.zip
