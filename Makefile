# Thin wrapper over CMake. `make run` and `make test` install what is missing first.
BUILD_DIR ?= build
SANITIZE_BUILD_DIR ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Warnings fail only our own test run (see `test`); a build of one's own shows them.
WERROR ?= OFF

.PHONY: deps configure build run run-production run-nuvoro test test-sanitize bench format clean local-backend

deps:
	@bash scripts/install-deps.sh

configure:
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DVESK_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null

# Everything: the clients, the stand-in, every test and bench.
build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The run targets build only the programs they start.
BUILD_ONLY = @cmake --build $(BUILD_DIR) -j $(JOBS) --target

# The stand-in backend and a client of it, together; the stand-in ends with the client.
run: deps configure
	$(BUILD_ONLY) vesk-local stand-in-backend
	@bash scripts/run-local.sh $(BUILD_DIR)

# The client of the production hosts (VESK_SERVICE_DOMAIN).
run-production: deps configure
	$(BUILD_ONLY) vesk
	@bash scripts/run-app.sh $(BUILD_DIR)/src/app/vesk

run-nuvoro: deps configure
	$(BUILD_ONLY) vesk-nuvoro
	@bash scripts/run-app.sh $(BUILD_DIR)/src/app/vesk-nuvoro

# Our own test run fails on any new warning: its compiler is the one the
# project pins. The switch changes no compile command (cmake/VeskHelpers.cmake),
# so this rebuilds nothing that a `make run` built, and the other way round.
test: WERROR = ON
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

local-backend: deps configure
	$(BUILD_ONLY) stand-in-backend
	@$(BUILD_DIR)/tools/stand_in_backend/stand-in-backend

bench: deps build
	@bash scripts/run-bench.sh $(BUILD_DIR)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR)
