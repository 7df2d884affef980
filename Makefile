# The two commands a fresh Debian machine needs: `make run` plays the game, `make test` runs the tests.
# Both install the project's Debian packages first (scripts/deps.sh is a no-op once they are there).
# JOBS sets the build's parallelism (default: every core); lower it on a machine with little memory: make JOBS=4 run

BUILD ?= build
TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench headless clean format

deps:
	@bash scripts/deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/apps/kolvane

# The main road without a window: New Game in the menu, the loading scene, the world. It plays in a data folder of
# its own, made for the run and removed after it, so that it never writes a save into the player's profile.
headless: build
	@data=$$(mktemp -d) && ./$(BUILD)/apps/kolvane --headless --input content/input/new_game.json --frames 600 \
		--dt 0.02 --data "$$data"; code=$$?; rm -rf "$$data"; exit $$code

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300

# The benchmarks keep their per-user data in a temporary folder of their own, never in your profile.
bench: build
	cmake --build $(BUILD) --target bench_all -j $(JOBS)
	@data=$$(mktemp -d); trap 'rm -rf "$$data"' EXIT; \
	for b in $(BUILD)/bench/bench_*; do echo "== $$b"; XDG_DATA_HOME="$$data" $$b --benchmark_min_time=0.1 || exit 1; done

format:
	find engine game apps tests bench -name '*.[ch]pp' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
