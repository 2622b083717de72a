# Two commands for a new user:
#   make run   builds the optimised game and starts it
#   make test  builds everything and runs every test
# Anything the build needs from Debian is installed first when run as root;
# otherwise the exact apt-get line is printed and the command stops.

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# What the game itself needs, and what the tests need beside it.
RUN_PACKAGES := cmake make g++
TEST_PACKAGES := $(RUN_PACKAGES) pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
# The protocol's real-client test: XBoard on a virtual X server against Fairy-Max.
TEST_PACKAGES += xboard xvfb xauth fairymax

.PHONY: run test build game deps test-deps clean

# The game alone: no test or benchmark libraries are needed for it.
run: game
	./$(BUILD_DIR)/varnochess

game:
	@$(MAKE) --no-print-directory deps PACKAGES="$(RUN_PACKAGES)"
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DVARNO_TESTS=OFF -DVARNO_BENCH=OFF >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS) --target varnochess

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

build:
	@$(MAKE) --no-print-directory deps PACKAGES="$(TEST_PACKAGES)"
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DVARNO_TESTS=ON -DVARNO_BENCH=ON >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Installs (as root) or names the Debian packages in PACKAGES that are missing.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq$$missing || exit 1; \
	  else \
	    echo "Missing packages. Install them with:"; \
	    echo "  sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi

clean:
	rm -rf $(BUILD_DIR) build-sanitize
