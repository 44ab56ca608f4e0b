# SPDX-FileCopyrightText: 2026 Zonari developers
# SPDX-License-Identifier: MIT

# The two commands that do everything: `make run` and `make test`.
BUILD ?= build
ARGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# `make PREFIX=...` builds for a prefix, `make install PREFIX=... DESTDIR=...`
# installs there; `make package` builds the Debian packages in PKG_BUILD.
PREFIX ?= /usr/local
DESTDIR ?=
PKG_BUILD ?= build-package
# `make fuzz` and `make test-sanitize` build in trees of their own.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
ASAN_BUILD ?= build-asan
# `make bench` measures the Release build the package ships, in a tree of its own.
BENCH_BUILD ?= build-bench
# In CI every compiler warning fails the build, and outside CI none does:
# each configure says which, so a CI run leaves nothing behind in the cache.
WERROR_VALUE := $(if $(filter true,$(CI)),ON,OFF)
WERROR := -DZONARI_WERROR=$(WERROR_VALUE)
# What the tree was last configured with; a tree is configured again when it differs.
cached_werror = $(shell sed -n 's/^ZONARI_WERROR:BOOL=//p' $(BUILD)/CMakeCache.txt 2>/dev/null)

.PHONY: all deps build build-all run test clean install uninstall package check-package \
	check-reproducible deps-package fuzz \
	test-sanitize deps-fuzz deps-sessions test-sessions deps-lint lint

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_INSTALL_PREFIX="$(abspath $(PREFIX))" $(WERROR)

# The prefix is compiled into the program (where its help page lies): a
# PREFIX on the command line configures the tree for it.
build: deps $(BUILD)/CMakeCache.txt
	$(if $(filter-out $(WERROR_VALUE),$(cached_werror)),cmake -S . -B $(BUILD) $(WERROR))
	$(if $(filter command line,$(origin PREFIX)),cmake -S . -B $(BUILD) \
		-DCMAKE_INSTALL_PREFIX="$(abspath $(PREFIX))")
	cmake --build $(BUILD) -j $(JOBS)

# The program and the tests, then the programs built only on demand (the
# benchmarks, the soak, the screenshot renderer), so that none of them stops
# compiling unseen: CI runs this.
build-all: build
	cmake --build $(BUILD) -j $(JOBS) --target zonari-benchmarks

run: build
	$(BUILD)/bin/zonari $(ARGS)

deps-lint:
	@scripts/install-deps lint

# clang-format's check and clang-tidy over every file of the tree that every
# target compiles (the benchmarks and tools too), through the build's compile
# database.
lint: deps-lint build-all
	scripts/lint $(BUILD)

# The tests in real desktop sessions are left out; `make test-sessions` runs them.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE sessions

deps-sessions:
	@scripts/install-deps sessions

# The real program in KDE Plasma's and weston's Wayland sessions, each
# compositor started headless with its XWayland.
test-sessions: deps-sessions build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L sessions

# A month of five-second ticks through the real main window, reporting memory
# growth and wrong hours. A benchmark, not a test: `make test` leaves it out.
.PHONY: soak
soak: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target zonari-soak
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/zonari-soak

# Zonari against bare Qt Widgets programs of its shape, shown and minimized,
# under Xvfbs of their own: start-up (wall time, and instructions under
# valgrind's callgrind), memory and idle cost, BENCH_PAIRS (15)
# alternating pairs (BENCH_STARTUP_PAIRS (45) for start-up) in C.UTF-8 and
# en_US.UTF-8, idling BENCH_IDLE_SECONDS (120); beside each figure the limit
# the project holds for it, as a ratio to the floor (scripts/bench's head
# lists them). Not a test either; with the build it takes about 6 minutes.
.PHONY: bench screenshot
bench:
	@scripts/install-deps bench
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target zonari zonari-floor zonari-bench-launch \
		zonari-first-idle
	scripts/bench $(BENCH_BUILD)

# docs/images: the main window, the city picker, the settings dialog and the About box at 14:05.
screenshot: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target zonari-screenshot
	scripts/screenshot $(BUILD)

# Installs what `make` built, never building (so `sudo make install` leaves
# nothing of root's in the tree): `make PREFIX=...` first for another prefix.
install:
	scripts/install-from-build "$(BUILD)" "$(abspath $(PREFIX))" "$(DESTDIR)"

# Removes what the last `make install` from this tree put in place (its
# PREFIX is in the list it kept; give the same DESTDIR), the folders only
# Zonari uses and the folders that install created.
uninstall:
	cmake -DMANIFEST="$(abspath $(BUILD))/installed-files.txt" \
		-DFOLDERS="$(abspath $(BUILD))/installed-folders.txt" -DDESTDIR="$(DESTDIR)" \
		-P cmake/uninstall.cmake

deps-package:
	@scripts/install-deps package

# The source package and the binary packages (zonari and its -dbgsym), built
# by dpkg-buildpackage from debian/ in PKG_BUILD; DEB_BUILD_OPTIONS is
# honoured (parallel= defaults to JOBS).
package: deps-package
	scripts/build-package "$(PKG_BUILD)" $(JOBS)

# lintian with its pedantic tags on all of it; any error or warning fails.
check-package: package
	lintian --pedantic --display-info --fail-on error,warning $(PKG_BUILD)/zonari_*.changes

# Two clones of HEAD in different folders, built one after the other under
# different umasks, time zones and locales, must give the same packages.
check-reproducible: deps-package
	scripts/check-reproducible $(JOBS)

# libFuzzer needs clang: the fuzz targets and zonaricore are built with it,
# with coverage and the sanitizers, and each target runs FUZZ_SECONDS.
deps-fuzz:
	@scripts/install-deps fuzz

fuzz: deps-fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER=clang++ -DZONARI_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_timetext fuzz_settings
	tests/fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The program and every test with AddressSanitizer and UndefinedBehaviorSanitizer;
# the first report fails the test it comes from.
test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZONARI_SANITIZE=ON $(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(abspath tests/sanitize.supp):print_suppressions=0 \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE sessions

clean:
	rm -rf $(BUILD) $(PKG_BUILD) $(FUZZ_BUILD) $(ASAN_BUILD) $(BENCH_BUILD)
