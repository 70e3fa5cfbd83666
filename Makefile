# Thin wrapper over CMake. `make run` and `make test` install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run run-production run-nuvoro test bench format clean local-backend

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

test: deps build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

local-backend: deps build
	@$(BUILD_DIR)/tools/stand_in_backend/stand-in-backend

bench: deps build
	@bash scripts/run-bench.sh $(BUILD_DIR)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR)
