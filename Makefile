# Thin wrapper over CMake. `make run` and `make test` install what is missing first.
BUILD_DIR ?= build
SANITIZE_BUILD_DIR ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run run-production run-nuvoro test test-sanitize bench format clean local-backend

deps:
	@bash scripts/install-deps.sh

configure:
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The stand-in backend and a client of it, together; the stand-in ends with the client.
run: deps build
	@bash scripts/run-local.sh $(BUILD_DIR)

# The client of the production hosts (VESK_SERVICE_DOMAIN).
run-production: deps build
	@bash scripts/run-app.sh $(BUILD_DIR)/src/app/vesk

run-nuvoro: deps build
	@bash scripts/run-app.sh $(BUILD_DIR)/src/app/vesk-nuvoro

# Our own test run fails on any new warning: its compiler is the one the
# project pins (a plain configure only shows them). The build folder keeps the
# setting, so a `make run` after it rebuilds nothing.
test: CMAKE_FLAGS += -DVESK_WERROR=ON
test: deps build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300
	@$(MAKE) --no-print-directory test-sanitize

# The tests once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in a second build folder (VESK_SANITIZE_TESTS in
# CMakeLists.txt names the folders: all of them, since nearly every one awaits
# coroutines); any finding fails the run.
SANITIZE_ENV = QT_QPA_PLATFORM=offscreen \
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:halt_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The instrumented programs are built, run and removed in batches, so that
# they never take more disk than one batch of them.
SANITIZE_BATCHES ?= 4

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DVESK_SANITIZE=ON -DVESK_BUILD_BENCH=OFF \
		-DVESK_SANITIZE_BATCHES=$(SANITIZE_BATCHES) $(CMAKE_FLAGS) >/dev/null
	@for batch in $$(seq 1 $(SANITIZE_BATCHES)); do \
		cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS) --target vesk_sanitize_tests_$$batch || exit 1; \
		(cd $(SANITIZE_BUILD_DIR) && $(SANITIZE_ENV) ctest -L "^sanitize_$$batch$$" --output-on-failure \
			-j $(JOBS) --timeout 300) || exit 1; \
		cmake --build $(SANITIZE_BUILD_DIR) --target vesk_sanitize_remove_$$batch >/dev/null || exit 1; \
	done

local-backend: deps build
	@$(BUILD_DIR)/tools/stand_in_backend/stand-in-backend

bench: deps build
	@bash scripts/run-bench.sh $(BUILD_DIR)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR)
