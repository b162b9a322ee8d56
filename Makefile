# Wordglint: `make demo` and `make test` do all the set-up on a fresh Debian machine.
SHELL := /bin/bash
BUILD := build
JOBS ?= $(shell nproc)
# CMake's own makes, run from these rules, do not name each folder they enter.
MAKEFLAGS += --no-print-directory

.PHONY: all setup setup-toolchain dll standin scenarios format native native-asan fuzz-targets demo settings-shot test bench fuzz dist generators bench-paint clean

all: dll

setup:
	@bash scripts/setup.sh

# Only what the DLL and the stand-in IDE need to build: mingw-w64, CMake, make.
setup-toolchain:
	@bash scripts/setup.sh --toolchain

# Each build folder is configured once; a changed CMakeLists.txt reconfigures
# itself on the next build. The cross build starts without its tests, which
# need GoogleTest's sources: make scenarios turns them on.
$(BUILD)/win32/Makefile: | setup-toolchain
	cmake -S . -B $(BUILD)/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DBUILD_TESTING=OFF >/dev/null
$(BUILD)/native/Makefile: | setup
	cmake -S . -B $(BUILD)/native -DCMAKE_BUILD_TYPE=Release >/dev/null
$(BUILD)/native-asan/Makefile: | setup
	cmake -S . -B $(BUILD)/native-asan -DWORDGLINT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
$(BUILD)/fuzz/Makefile: | setup
	cmake -S . -B $(BUILD)/fuzz -DWORDGLINT_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# Only the product, dist/Wordglint.dll.
dll: setup-toolchain $(BUILD)/win32/Makefile
	cmake --build $(BUILD)/win32 --target Wordglint -j $(JOBS)

# The stand-in IDE (and the DLL it loads).
standin: dll
	cmake --build $(BUILD)/win32 --target WordglintIde -j $(JOBS)

# The scenarios, run in the stand-in IDE.
scenarios: setup standin
	@grep -qx 'BUILD_TESTING:BOOL=ON' $(BUILD)/win32/CMakeCache.txt || cmake $(BUILD)/win32 -DBUILD_TESTING=ON >/dev/null
	cmake --build $(BUILD)/win32 --target WordglintScenarios -j $(JOBS)

native: setup $(BUILD)/native/Makefile
	cmake --build $(BUILD)/native -j $(JOBS)

native-asan: setup $(BUILD)/native-asan/Makefile
	cmake --build $(BUILD)/native-asan -j $(JOBS)

fuzz-targets: setup $(BUILD)/fuzz/Makefile
	cmake --build $(BUILD)/fuzz -j $(JOBS)

demo: setup standin
	@bash scripts/demo.sh $(ARGS)

# The settings dialog's picture, docs/settings-dialog.png.
settings-shot: setup standin
	@bash scripts/settings-shot.sh

# scripts/test.sh builds what the suites run first.
test: setup
	@bash scripts/test.sh

bench: setup $(BUILD)/native/Makefile
	cmake --build $(BUILD)/native --target scan_bench -j $(JOBS)
	@bash scripts/bench.sh

# The paint pass's share of a repaint, in the stand-in under Wine on one
# processor: CPU=N, or the first this make may run on; DLL=path measures
# another build beside this one.
bench-paint: setup standin
	cmake --build $(BUILD)/win32 --target WordglintPaintBench -j $(JOBS)
	@taskset -c $(or $(CPU),$$(. scripts/lib.sh; first_cpu)) bash scripts/wine-run.sh build/win32/bench/WordglintPaintBench.exe $(if $(DLL),"$$(. scripts/lib.sh; winpath $(DLL))") $(ARGS)

# Differential fuzzing of every scan path, each input on every path, for
# SECONDS_TO_RUN or RUNS=N executions; FAST=1 without AddressSanitizer.
fuzz: fuzz-targets
	@bash scripts/fuzz.sh $(if $(FAST),--fast) $(if $(RUNS),--runs $(RUNS),$(SECONDS_TO_RUN))

# The generators' long runs: STEPS protocol steps, PAGES pages and JUMPS
# jumps (0 skips one), of SEED; make test runs them bounded.
generators: scenarios
	@bash scripts/generators.sh $(if $(STEPS),--steps $(STEPS)) $(if $(PAGES),--pages $(PAGES)) $(if $(JUMPS),--jumps $(JUMPS)) $(if $(SEED),--seed $(SEED))

# The release archive, dist/Wordglint-<version>.zip.
dist: setup dll
	@bash scripts/dist.sh

# The C++ files in the style of .clang-format, in place, by clang-format 14
# (the set-up's); tests/suites/format.sh checks them with the same binary.
format: setup
	. scripts/lib.sh && cpp_files | xargs clang-format-14 -i

clean:
	rm -rf $(BUILD) dist demo.png
