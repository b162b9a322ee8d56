# Wordglint: `make demo` and `make test` do all the set-up on a fresh Debian machine.
SHELL := /bin/bash
BUILD := build
JOBS := $(shell nproc)

.PHONY: all setup dll native native-asan demo test bench fuzz clean

all: dll

setup:
	@bash scripts/setup.sh

$(BUILD)/win32/Makefile:
	cmake -S . -B $(BUILD)/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null

# Only the product, dist/Wordglint.dll (and the stand-in IDE beside it in build/).
dll: setup $(BUILD)/win32/Makefile
	cmake --build $(BUILD)/win32 -j $(JOBS)

native: setup
	cmake -S . -B $(BUILD)/native -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD)/native -j $(JOBS)

native-asan: setup
	cmake -S . -B $(BUILD)/native-asan -DWORDGLINT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build $(BUILD)/native-asan -j $(JOBS)

demo: dll
	@bash scripts/demo.sh $(ARGS)

test: dll native native-asan
	@bash scripts/test.sh

bench: native
	@bash scripts/bench.sh

fuzz: setup
	@bash scripts/fuzz.sh $(SECONDS_TO_RUN)

clean:
	rm -rf $(BUILD) dist demo.png
