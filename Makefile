# Thin wrapper over CMake. Every target first installs the Debian packages that are missing: `make run`,
# `make guide` and `make install` only those that building and running need, the others the test tools too.
BUILD   := build/release
ASAN    := build/asan
FUZZ    := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_CMAKE = CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -DFUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" $(CMAKE_FLAGS) >/dev/null
RUNDIR  := build/run
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
# The builds below are make's children too: no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: all deps run-deps programs build seed run guide test lint bench fuzz install package clean screenshots

all: build

deps:
	@scripts/setup-deps test

run-deps:
	@scripts/setup-deps run

# Only the programs, their manual pages and changelog: a first build that has not been told otherwise leaves
# the tests out, so it needs none of their tools; a tree that `make test` configured keeps them.
PROGRAMS ?= keldrim kavrolin manpages changelog
programs: run-deps
	@test -f $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The README's pictures: each program's main screens drawn from the programs themselves into docs/.
screenshots: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target screenshots
	@$(BUILD)/tests/screenshots/screenshots data docs

# Starts a program in build/run/, seeded with the shipped data files that are missing there.
$(RUNDIR):
	@mkdir -p $(RUNDIR)

seed: $(RUNDIR)
	@for f in data/*; do [ -e $(RUNDIR)/$$(basename $$f) ] || cp $$f $(RUNDIR)/; done

run: seed
	@$(MAKE) programs PROGRAMS=kavrolin
	@cd $(RUNDIR) && ../../$(BUILD)/formulator/kavrolin

guide: seed
	@$(MAKE) programs PROGRAMS=keldrim
	@cd $(RUNDIR) && ../../$(BUILD)/guide/keldrim

test: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	@$(FUZZ_CMAKE) -DFUZZ_SMOKE_SECONDS=5
	@cmake --build $(FUZZ) -j $(JOBS)
	@echo "== tests (release build) =="
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer build) =="
	@cd $(ASAN) && ctest --output-on-failure -j $(JOBS)
	@echo "== Debian package =="
	@scripts/package-check
	@echo "== fuzz smoke runs =="
	@cd $(FUZZ) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) lint

# The tree's formatting (.clang-format), then static analysis of the programs and the console library with the
# checked-in configurations (.clang-tidy, scripts/cppcheck-suppressions.txt), over the release tree's compile
# commands.
LINT_JOBS ?= 4
lint: deps
	@echo "== clang-format =="
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON $(CMAKE_FLAGS) >/dev/null
	@echo "== cppcheck =="
	@cppcheck --enable=warning,performance,portability --std=c++20 --library=googletest --inline-suppr \
		--suppressions-list=scripts/cppcheck-suppressions.txt --error-exitcode=1 --quiet -j $(LINT_JOBS) \
		--project=$(BUILD)/compile_commands.json
	@echo "== clang-tidy =="
	@run-clang-tidy -quiet -j $(LINT_JOBS) -extra-arg=-Wno-unknown-warning-option -p $(BUILD) \
		"$(CURDIR)/(console|guide|formulator)/" >$(BUILD)/clang-tidy.log 2>&1 \
		|| { grep -E "(warning|error):" $(BUILD)/clang-tidy.log; exit 1; }

# Each fuzz target for FUZZ_SECONDS (default 60), with its final statistics.
fuzz: deps
	@$(FUZZ_CMAKE) -DFUZZ_SMOKE_SECONDS=$(FUZZ_SECONDS)
	@cmake --build $(FUZZ) -j $(JOBS)
	@cd $(FUZZ) && ctest -V -j $(JOBS) | grep -E "Test +#|number_of_executed_units|ERROR|Passed|Failed"

bench: deps
	@cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@# One measurement at a time, each printing its figures beside their goals.
	@cd build/bench && { ctest -L bench -V > bench.log; status=$$?; \
	  sed -n 's/^[0-9]*: //p; /tests passed/p; /The following tests FAILED/,$$p' bench.log; exit $$status; }

PREFIX ?= /usr/local
install: programs
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of both programs, their sample files and manual pages.
# Built with Debian's hardening flags (stack protector, fortified functions, read-only relocations bound at
# start-up) and stripped of compiler version notes; the dependencies come from the libraries the programs link.
package:
	@scripts/setup-deps package
	@export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" -DCMAKE_STRIP=$(CURDIR)/scripts/package-strip >/dev/null
	@cmake --build build/package -j $(JOBS)
	@cd build/package && cpack -G DEB >/dev/null && ls *.deb

clean:
	rm -rf build
