# SPDX-License-Identifier: GPL-3.0-or-later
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
# Installing: the manual pages and the desktop entry are checked by the tests.
TEST_PACKAGES += groff desktop-file-utils
DEB_PACKAGES := $(RUN_PACKAGES) dpkg-dev file lintian
PREFIX ?= /usr/local
DEB_BUILD_DIR ?= build-deb
# XBoard under a virtual X server reads back the PGN files the game writes.
TEST_PACKAGES += xboard xvfb xauth
# The protocol's real-client test: XBoard on a virtual X server against Fairy-Max.
TEST_PACKAGES += fairymax
# The match tool and its tests (tools/match) run on Debian's Python.
TEST_PACKAGES += python3

.PHONY: run test build game deps test-deps clean install uninstall deb deb-check fuzz fuzz-build fuzz-replay soak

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

# Fuzzing and soaking (not needed by make test). The fuzz targets are built
# by clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in
# FUZZ_BUILD_DIR; "make fuzz" replays the kept corpora, then fuzzes each of
# the seven targets for FUZZ_SECONDS seconds (30: three and a half minutes in all).
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_PACKAGES := cmake make clang libfuzzer-14-dev
SOAK_SECONDS ?= 120

fuzz: fuzz-build
	tools/fuzz.sh replay $(FUZZ_BUILD_DIR)
	tools/fuzz.sh fuzz $(FUZZ_SECONDS) $(FUZZ_BUILD_DIR)

fuzz-replay: fuzz-build
	tools/fuzz.sh replay $(FUZZ_BUILD_DIR)

fuzz-build:
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"
	cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVARNO_FUZZ=ON -DVARNO_TESTS=OFF -DVARNO_BENCH=OFF >/dev/null
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS)

# The self-play soak for SOAK_SECONDS seconds, built with the sanitizers.
soak: fuzz-build
	./$(FUZZ_BUILD_DIR)/varnochess-soak --games 1000000 --seconds $(SOAK_SECONDS)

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

# make install [PREFIX=/usr/local] [DESTDIR=...]: the game, its two tools,
# the manual pages, the documents and the desktop entry, through CMake's
# install rules. build/install_manifest.txt then lists what was installed.
install:
	@$(MAKE) --no-print-directory deps PACKAGES="$(RUN_PACKAGES)"
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DVARNO_TESTS=OFF -DVARNO_BENCH=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR)

# Removes what the last make install from $(BUILD_DIR) put in place (give
# the same DESTDIR): the files of its manifest, and the documents' folder.
uninstall:
	@test -f $(BUILD_DIR)/install_manifest.txt || { echo "No $(BUILD_DIR)/install_manifest.txt: nothing to remove"; exit 1; }
	sed 's,^,$(DESTDIR),' $(BUILD_DIR)/install_manifest.txt | xargs -r -d '\n' rm -f
	sed -n 's,^,$(DESTDIR),; s,/copyright$$,,p' $(BUILD_DIR)/install_manifest.txt | xargs -r -d '\n' rmdir --ignore-fail-on-non-empty
	rm -f $(BUILD_DIR)/install_manifest.txt

# The Debian package, built with the compiler flags of Debian's own packages.
deb:
	@$(MAKE) --no-print-directory deps PACKAGES="$(DEB_PACKAGES)"
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	cmake -S . -B $(DEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DVARNO_TESTS=OFF -DVARNO_BENCH=OFF \
	  -DVARNO_DEB=ON -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	cmake --build $(DEB_BUILD_DIR) -j $(JOBS)
	cd $(DEB_BUILD_DIR) && cpack -G DEB

# The package, then lintian on it: any error fails.
deb-check: deb
	lintian --fail-on error $(DEB_BUILD_DIR)/varnochess_*_amd64.deb

clean:
	rm -rf $(BUILD_DIR) build-sanitize $(DEB_BUILD_DIR) $(FUZZ_BUILD_DIR)
