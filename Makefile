# VxLib: the two everyday commands are `make run` and `make test`.

JOBS        ?= $(shell nproc)
TEST_DIR    := build/test
RELEASE_DIR := build/release
VXGRID      := $(RELEASE_DIR)/apps/vxgrid/vxgrid

FUZZ_DIR     := build/fuzz
FUZZ_SECONDS ?= 60
# Empty: every target; else names such as "fuzz_columns fuzz_grid_form".
FUZZ_TARGETS ?=

.PHONY: all deps test run bench fuzz release clean

all: release

deps:
	@bash scripts/install-deps.sh

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, every test.
test: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_BUILD_TESTS=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

release:
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: deps release
	@if [ -x $(VXGRID) ]; then \
	  $(VXGRID) $(ARGS); \
	else \
	  echo "The libraries are built; the vxgrid application does not exist yet."; \
	fi

bench: deps release
	@set -e; found=0; \
	for b in $(RELEASE_DIR)/bench/bench_*; do \
	  [ -x "$$b" ] || continue; found=1; \
	  echo "== $$b"; "$$b" $(BENCH_ARGS); \
	done; \
	if [ $$found -eq 0 ]; then echo "No benchmarks yet."; fi

# Every fuzz target (or those named in FUZZ_TARGETS) for FUZZ_SECONDS each,
# starting from fuzz/corpus/<name>; what the fuzzers learn stays in
# build/fuzz/corpus. Undefined behaviour stops a target like a crash, so its
# input is kept too.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_BUILD_TESTS=OFF -DVX_BUILD_FUZZ=ON
	cmake --build $(FUZZ_DIR) --target vx_fuzzers -j $(JOBS)
	@failed=""; for f in $(if $(FUZZ_TARGETS),$(addprefix $(FUZZ_DIR)/fuzz/,$(FUZZ_TARGETS)),$(FUZZ_DIR)/fuzz/fuzz_*); do \
	  name=$$(basename $$f); \
	  if [ ! -x "$$f" ]; then \
	    [ -n "$(FUZZ_TARGETS)" ] && { echo "No fuzz target $$name"; failed="$$failed $$name"; }; continue; \
	  fi; \
	  mkdir -p $(FUZZ_DIR)/corpus/$$name fuzz/corpus/$$name; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	    -artifact_prefix=$(FUZZ_DIR)/$$name- $(FUZZ_DIR)/corpus/$$name fuzz/corpus/$$name \
	    || failed="$$failed $$name"; \
	done; \
	if [ -n "$$failed" ]; then echo "Fuzz targets that found a fault:$$failed (inputs in $(FUZZ_DIR))"; exit 1; fi

clean:
	rm -rf build
